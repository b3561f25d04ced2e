// ShaderProgram: compile, link and report errors with the program's name.
#include "render/shader_program.h"

#include <SDL2/SDL_video.h>

#include <vector>

namespace sl {

// Turns a pair of shader bodies into a linked program. build() puts the prologue in front of each
// body, since GLSL wants #version before anything else, compiles both stages through compileStage
// and links them, reporting a failure at any step through `error`. A GL context must be current
// for building; the destructor checks for one itself.
std::string shaderPrologue(bool gles, bool fragment) {
    if (!gles) return "#version 330 core\n";
    std::string prologue = "#version 300 es\n";
    prologue += fragment ? "precision highp float;\nprecision highp int;\n" : "precision highp float;\n";
    return prologue;
}

// Returns 0 on failure, with the shader already deleted, so the caller has only its earlier stages
// to clean up.
static GLuint compileStage(GLenum stage, const std::string& source, std::string_view name, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a terminated string even when the driver has no
    // log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) {
        *error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader did not compile: " + log.data();
    }
    glDeleteShader(shader);
    return 0;
}

ShaderProgram::~ShaderProgram() {
    // A program outliving its context went with it: there is nothing left to delete, and no GL to call.
    if (program_ != 0 && SDL_GL_GetCurrentContext() != nullptr) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          bool gles, std::string* error) {
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, shaderPrologue(gles, false) + std::string(vertexBody), name, error);
    if (vertex == 0) return false;
    const GLuint fragment =
        compileStage(GL_FRAGMENT_SHADER, shaderPrologue(gles, true) + std::string(fragmentBody), name, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: it goes when the program does, whether or not the
    // link worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) *error = std::string(name) + " program did not link: " + log.data();
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a good link, so a failed rebuild leaves it usable.
    // Uniform locations fetched from it must be looked up again.
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace sl
