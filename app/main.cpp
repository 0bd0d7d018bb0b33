// The game's executable. The headless runner lands with the data loader.
#include <cstdio>

int main() {
    std::puts("islandflight");
    return 0;
}
