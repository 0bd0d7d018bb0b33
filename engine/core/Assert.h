// Programmer errors: a broken invariant of the code (no current world, a slot out of a table the engine
// fills itself) stops the run where it happens, in debug and test builds. Bad data is not a programmer
// error: it is logged and replaced by a default, and the game goes on.
#pragma once

namespace engine {
// Prints what the caller got wrong and where, then aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine

#if defined(ENGINE_ASSERTS) && ENGINE_ASSERTS
#define ENGINE_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::engine::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
// Still compiled, never evaluated: an assert cannot rot in the builds that leave it out.
#define ENGINE_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif
