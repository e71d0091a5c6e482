#pragma once

#include <string>
#include <string_view>

#include "presenter/Gl.h"

namespace presenter {

// A linked vertex + fragment shader pair. Construction throws std::runtime_error with the driver's log when
// a shader does not compile or link (a bug in our sources, caught by the first frame of any test).
class GlProgram {
 public:
  GlProgram(std::string_view name, std::string_view vertex_source, std::string_view fragment_source);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return program_; }
  void use() const { glUseProgram(program_); }
  // -1 when the shader has no such uniform (or the compiler dropped it).
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace presenter
