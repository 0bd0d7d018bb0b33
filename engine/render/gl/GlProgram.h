// One linked GLSL program and its uniform locations, looked up once by name.
#pragma once
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False (with the compiler's log in `error`) when a stage does not compile or the program not link.
    bool Build(const char* name, const char* vertex, const char* fragment, std::string& error) {
        return Build(name, vertex, {fragment}, error);
    }
    // The fragment stage from several strings in order (shared functions first).
    bool Build(const char* name, const char* vertex, std::initializer_list<const char*> fragment,
               std::string& error);
    bool valid() const { return id_ != 0; }
    void Use() const;

    // -1 for a uniform the program does not have (GL ignores sets to -1). Names are string literals:
    // looked up by GL once, then found again by their address.
    int Location(const char* name);
    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const Vector2& v);
    void Set(const char* name, const Vector3& v);
    void Set(const char* name, const Vector4& v);
    void Set(const char* name, const Color& c);
    void Set(const char* name, const Matrix4x4& m);

private:
    unsigned id_ = 0;
    std::unordered_map<const char*, int> locations_;
};

}  // namespace engine::gl
