/*
 * Builds a GL program from two shader sources and ties its lifetime to a move-only object. The
 * constructor compiles both stages, links them and drops the shader objects, and a failure in any
 * step becomes a FrontError holding the driver's log. A GL context must be current for
 * construction, for uniform lookup and for destroying a non-empty program.
 */
#include "front/shader_program.h"

#include <utility>
#include <vector>

#include "front/front_error.h"

namespace duorun::front {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero. With no log at all, the single zero byte
    // makes an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string log(text.data());
    // One line: the driver's message may span several.
    for (char& c : log)
        if (c == '\n' || c == '\r') c = ' ';
    return log;
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the strings in order, and the version line has to come before any other GLSL code.
    const char* parts[] = {DUORUN_GLSL_VERSION, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is read first because deleting the shader discards it.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw FrontError("the " + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                         " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertexSource,
                             const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The vertex shader has no owner yet, so a failing fragment shader must not leave it behind.
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked here; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program_, true);
        // A throwing constructor gets no destructor call, so the program is deleted by hand.
        glDeleteProgram(program_);
        program_ = 0;
        throw FrontError("the " + name + " shaders do not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

// The source is left at 0, so just one of the two objects deletes the program.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (program_) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

GLint ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

}  // namespace duorun::front
