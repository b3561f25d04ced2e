// A linked GL program built from one shared shader body per stage plus a prologue chosen at run time:
// "#version 330 core" on desktop GL, "#version 300 es" with default precisions on GLES. The bodies are
// written in the common subset of both languages.
// Depends on: gl.h (internal to render/).
#pragma once

#include <string>
#include <string_view>

#include "render/gl.h"

namespace sl {

std::string shaderPrologue(bool gles, bool fragment);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure writes the driver's log to `error` and returns false.
    bool build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool gles,
               std::string* error);
    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace sl
