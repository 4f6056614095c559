/*
 * Declares the OpenGL functions the client calls as function pointers, under their usual names but
 * inside this namespace. One macro lists each function's pointer type and name, and the
 * declarations are made by expanding it. Code that draws pulls the names in with a using directive
 * and then writes ordinary GL calls, each of which goes through its pointer. The order matters:
 * make a context current, call load and check its answer, and only then call any of these. The
 * pointers are shared by the whole program, so loading them once serves each source file that
 * includes this header.
 */
#pragma once

// GL 3.3 core entry points, fetched from the context through SDL at start-up. The prototypes
// stay undeclared so nothing can call into GL before the loader has run.
#include <GL/glcorearb.h>

namespace sr::client::gl {

// The one list of functions, as rows of X(pointer type, name); whoever expands it passes a macro
// as X that says what to do with a row. To use another GL function, add a row here with its PFN
// type from glcorearb.h. Each row but the last ends in a backslash, since the whole list is one
// logical line. Don't put a // comment among the rows: lines are joined before comments are
// removed, so it would swallow the rows after it. A block comment before the backslash is fine.
#define SR_GL_FUNCTIONS(X)                                                         \
    X(PFNGLCLEARPROC, glClear)                                                     \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                           \
    X(PFNGLVIEWPORTPROC, glViewport)                                               \
    X(PFNGLENABLEPROC, glEnable)                                                   \
    X(PFNGLDISABLEPROC, glDisable)                                                 \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                             \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                             \
    X(PFNGLGETERRORPROC, glGetError)                                               \
    X(PFNGLGETSTRINGPROC, glGetString)                                             \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                           \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                         \
    X(PFNGLFINISHPROC, glFinish)                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                         \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                   \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                         \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                           \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                     \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                           \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                           \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                     \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                         \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                               \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                         \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                             \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                     \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                           \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                           \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                             \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                   \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                 \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                               \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                         \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                         \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                       \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer)                 \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                           \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                           \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                           \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf)                                     \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                   \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                         \
    X(PFNGLGETFLOATVPROC, glGetFloatv)                                             \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                               \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                             \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                     \
    X(PFNGLCOLORMASKPROC, glColorMask)                                             \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                     \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex) \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                         \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                       \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)               \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                       \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                         \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                   \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                           \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                           \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                     \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                           \
    X(PFNGLENDQUERYPROC, glEndQuery)                                               \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)                               \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)

// Turns a row into a variable declaration: X(PFNGLCLEARPROC, glClear) becomes "extern
// PFNGLCLEARPROC glClear;". With extern it is a declaration alone, so the header can be included
// in many source files, while each pointer needs one definition in a single source file. The
// namespace keeps these variables apart from the global functions of the same names that a system
// GL library may export. A row that requires more than the context offers makes load fail, so
// optional extension functions don't belong in the list.
#define SR_GL_DECLARE(type, name) extern type name;
// No semicolon follows because each expanded row brings its own. The helper macro is dropped
// straight afterwards so it doesn't leak into the including files, while the list itself stays
// defined and can be expanded again with another X. Extension features that need no function of
// their own need no row either: anisotropic filtering, for one, is set by passing its token to
// glTexParameterf, which is listed already.
SR_GL_FUNCTIONS(SR_GL_DECLARE)
#undef SR_GL_DECLARE

// Fetches every entry point from the current context. False (with the first missing name in
// `missing`) when the driver lacks one.
bool load(const char** missing);

}  // namespace sr::client::gl
