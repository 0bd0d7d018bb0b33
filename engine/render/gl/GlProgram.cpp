/*
 * Compiles the two shader stages, links them into one GL program and sets its uniforms by name.
 * Build has to succeed before Use, and Use before Set, because GL writes a uniform into whichever
 * program is current. A failed step deletes what it made and leaves its log in the caller's
 * string.
 */
#include "engine/render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine::gl {

namespace {
// A shader's or a program's log, through its own pair of queries.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv getIv, GetLog getLog) {
    GLint n = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &n);
    // The extra byte starts as zero, so the text is terminated even when GL reports a length of 0
    // and writes nothing.
    std::vector<char> log(static_cast<size_t>(n) + 1);
    getLog(id, n, nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, with the log in `error`; otherwise the caller owns the shader.
GLuint Compile(GLenum stage, std::initializer_list<const char*> sources, std::string& error) {
    GLuint s = glCreateShader(stage);
    std::vector<const char*> parts(sources);
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const char* vertex, std::initializer_list<const char*> fragment,
                    std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, {vertex}, error);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + error;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + error;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it once the program goes, so this is
    // right whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(name) + " does not link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

void Program::Use() const {
    glUseProgram(id_);
}

int Program::Location(const char* name) {
    // The key is the pointer, not the text. A buffer refilled with another name would find the old
    // location.
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name);
    locations_.emplace(name, loc);
    return loc;
}

void Program::Set(const char* name, int v) {
    glUniform1i(Location(name), v);
}
void Program::Set(const char* name, float v) {
    glUniform1f(Location(name), v);
}
void Program::Set(const char* name, const Vector2& v) {
    glUniform2f(Location(name), v.x, v.y);
}
void Program::Set(const char* name, const Vector3& v) {
    glUniform3f(Location(name), v.x, v.y, v.z);
}
void Program::Set(const char* name, const Vector4& v) {
    glUniform4f(Location(name), v.x, v.y, v.z, v.w);
}
void Program::Set(const char* name, const Color& c) {
    glUniform4f(Location(name), c.r, c.g, c.b, c.a);
}
void Program::Set(const char* name, const Matrix4x4& m) {
    // GL_FALSE uploads the matrix untransposed, so GL reads m.m column by column.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, m.m);
}

}  // namespace engine::gl
