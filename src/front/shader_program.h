// ShaderProgram: a vertex and a fragment shader linked into one GL program. The sources are
// written without a version line; the one the platform needs (gl.h) is put in front.
#pragma once

#include <string>

#include "front/gl.h"

namespace duorun::front {

class ShaderProgram {
public:
    ShaderProgram() = default;
    // Compiles and links; throws FrontError with the driver's message, naming `name`.
    ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint Id() const { return program_; }
    // The location of a uniform / -1 when the program has none of that name.
    GLint Uniform(const char* name) const;

private:
    // 0 when empty
    GLuint program_ = 0;
};

}  // namespace duorun::front
