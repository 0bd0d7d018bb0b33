// Placeholder so the game library has a translation unit before the first game code lands.
