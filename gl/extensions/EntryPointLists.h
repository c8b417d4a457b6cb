// Entry-point lists, one X-macro per list.
//
// Each entry is X(pointer type, entry-point name).  The lists are the single
// place where an entry point, its variable and its group are named: the
// variables (EntryPoints.h), the loaders (ExtensionHandler.cpp) and the tests
// all expand these same lists, so they cannot drift apart.
//
// The ARB program and vertex-attribute lists are shared between groups and
// appear once; a group that shares them expands the shared list, so the name
// has one variable written by both loaders.
//
// No include guard: this file only defines macros and is included once by
// EntryPoints.h.

// GL/gl.h already defines GL_VERSION_1_2, GL_VERSION_1_3 and GL_ARB_imaging,
// so GL/glext.h leaves out the pointer types of those sections; they are
// derived here from the prototypes that GL/gl.h declares, which have the same
// signature.  Only names whose type GL/glext.h does not provide are listed.
#define KGL_GL_H_POINTER_TYPES(T) \
    T(PFNGLCOLORTABLEPROC, glColorTable) \
    T(PFNGLCOLORTABLEPARAMETERFVPROC, glColorTableParameterfv) \
    T(PFNGLCOLORTABLEPARAMETERIVPROC, glColorTableParameteriv) \
    T(PFNGLCOPYCOLORTABLEPROC, glCopyColorTable) \
    T(PFNGLGETCOLORTABLEPROC, glGetColorTable) \
    T(PFNGLGETCOLORTABLEPARAMETERFVPROC, glGetColorTableParameterfv) \
    T(PFNGLGETCOLORTABLEPARAMETERIVPROC, glGetColorTableParameteriv) \
    T(PFNGLCOLORSUBTABLEPROC, glColorSubTable) \
    T(PFNGLCOPYCOLORSUBTABLEPROC, glCopyColorSubTable) \
    T(PFNGLCONVOLUTIONFILTER1DPROC, glConvolutionFilter1D) \
    T(PFNGLCONVOLUTIONFILTER2DPROC, glConvolutionFilter2D) \
    T(PFNGLCONVOLUTIONPARAMETERFPROC, glConvolutionParameterf) \
    T(PFNGLCONVOLUTIONPARAMETERFVPROC, glConvolutionParameterfv) \
    T(PFNGLCONVOLUTIONPARAMETERIPROC, glConvolutionParameteri) \
    T(PFNGLCONVOLUTIONPARAMETERIVPROC, glConvolutionParameteriv) \
    T(PFNGLCOPYCONVOLUTIONFILTER1DPROC, glCopyConvolutionFilter1D) \
    T(PFNGLCOPYCONVOLUTIONFILTER2DPROC, glCopyConvolutionFilter2D) \
    T(PFNGLGETCONVOLUTIONFILTERPROC, glGetConvolutionFilter) \
    T(PFNGLGETCONVOLUTIONPARAMETERFVPROC, glGetConvolutionParameterfv) \
    T(PFNGLGETCONVOLUTIONPARAMETERIVPROC, glGetConvolutionParameteriv) \
    T(PFNGLGETSEPARABLEFILTERPROC, glGetSeparableFilter) \
    T(PFNGLSEPARABLEFILTER2DPROC, glSeparableFilter2D) \
    T(PFNGLGETHISTOGRAMPROC, glGetHistogram) \
    T(PFNGLGETHISTOGRAMPARAMETERFVPROC, glGetHistogramParameterfv) \
    T(PFNGLGETHISTOGRAMPARAMETERIVPROC, glGetHistogramParameteriv) \
    T(PFNGLGETMINMAXPROC, glGetMinmax) \
    T(PFNGLGETMINMAXPARAMETERFVPROC, glGetMinmaxParameterfv) \
    T(PFNGLGETMINMAXPARAMETERIVPROC, glGetMinmaxParameteriv) \
    T(PFNGLHISTOGRAMPROC, glHistogram) \
    T(PFNGLMINMAXPROC, glMinmax) \
    T(PFNGLRESETHISTOGRAMPROC, glResetHistogram) \
    T(PFNGLRESETMINMAXPROC, glResetMinmax) \
    T(PFNGLCLIENTACTIVETEXTUREPROC, glClientActiveTexture) \
    T(PFNGLMULTITEXCOORD1DPROC, glMultiTexCoord1d) \
    T(PFNGLMULTITEXCOORD1DVPROC, glMultiTexCoord1dv) \
    T(PFNGLMULTITEXCOORD1FPROC, glMultiTexCoord1f) \
    T(PFNGLMULTITEXCOORD1FVPROC, glMultiTexCoord1fv) \
    T(PFNGLMULTITEXCOORD1IPROC, glMultiTexCoord1i) \
    T(PFNGLMULTITEXCOORD1IVPROC, glMultiTexCoord1iv) \
    T(PFNGLMULTITEXCOORD1SPROC, glMultiTexCoord1s) \
    T(PFNGLMULTITEXCOORD1SVPROC, glMultiTexCoord1sv) \
    T(PFNGLMULTITEXCOORD2DPROC, glMultiTexCoord2d) \
    T(PFNGLMULTITEXCOORD2DVPROC, glMultiTexCoord2dv) \
    T(PFNGLMULTITEXCOORD2FPROC, glMultiTexCoord2f) \
    T(PFNGLMULTITEXCOORD2FVPROC, glMultiTexCoord2fv) \
    T(PFNGLMULTITEXCOORD2IPROC, glMultiTexCoord2i) \
    T(PFNGLMULTITEXCOORD2IVPROC, glMultiTexCoord2iv) \
    T(PFNGLMULTITEXCOORD2SPROC, glMultiTexCoord2s) \
    T(PFNGLMULTITEXCOORD2SVPROC, glMultiTexCoord2sv) \
    T(PFNGLMULTITEXCOORD3DPROC, glMultiTexCoord3d) \
    T(PFNGLMULTITEXCOORD3DVPROC, glMultiTexCoord3dv) \
    T(PFNGLMULTITEXCOORD3FPROC, glMultiTexCoord3f) \
    T(PFNGLMULTITEXCOORD3FVPROC, glMultiTexCoord3fv) \
    T(PFNGLMULTITEXCOORD3IPROC, glMultiTexCoord3i) \
    T(PFNGLMULTITEXCOORD3IVPROC, glMultiTexCoord3iv) \
    T(PFNGLMULTITEXCOORD3SPROC, glMultiTexCoord3s) \
    T(PFNGLMULTITEXCOORD3SVPROC, glMultiTexCoord3sv) \
    T(PFNGLMULTITEXCOORD4DPROC, glMultiTexCoord4d) \
    T(PFNGLMULTITEXCOORD4DVPROC, glMultiTexCoord4dv) \
    T(PFNGLMULTITEXCOORD4FPROC, glMultiTexCoord4f) \
    T(PFNGLMULTITEXCOORD4FVPROC, glMultiTexCoord4fv) \
    T(PFNGLMULTITEXCOORD4IPROC, glMultiTexCoord4i) \
    T(PFNGLMULTITEXCOORD4IVPROC, glMultiTexCoord4iv) \
    T(PFNGLMULTITEXCOORD4SPROC, glMultiTexCoord4s) \
    T(PFNGLMULTITEXCOORD4SVPROC, glMultiTexCoord4sv) \
    /* end */

// ---- shared lists ----
#define KGL_LIST_ARB_VERTEX_ATTRIB(X) \
    X(PFNGLVERTEXATTRIB1SARBPROC, glVertexAttrib1sARB) \
    X(PFNGLVERTEXATTRIB1FARBPROC, glVertexAttrib1fARB) \
    X(PFNGLVERTEXATTRIB1DARBPROC, glVertexAttrib1dARB) \
    X(PFNGLVERTEXATTRIB2SARBPROC, glVertexAttrib2sARB) \
    X(PFNGLVERTEXATTRIB2FARBPROC, glVertexAttrib2fARB) \
    X(PFNGLVERTEXATTRIB2DARBPROC, glVertexAttrib2dARB) \
    X(PFNGLVERTEXATTRIB3SARBPROC, glVertexAttrib3sARB) \
    X(PFNGLVERTEXATTRIB3FARBPROC, glVertexAttrib3fARB) \
    X(PFNGLVERTEXATTRIB3DARBPROC, glVertexAttrib3dARB) \
    X(PFNGLVERTEXATTRIB4SARBPROC, glVertexAttrib4sARB) \
    X(PFNGLVERTEXATTRIB4FARBPROC, glVertexAttrib4fARB) \
    X(PFNGLVERTEXATTRIB4DARBPROC, glVertexAttrib4dARB) \
    X(PFNGLVERTEXATTRIB4NUBARBPROC, glVertexAttrib4NubARB) \
    X(PFNGLVERTEXATTRIB1SVARBPROC, glVertexAttrib1svARB) \
    X(PFNGLVERTEXATTRIB1FVARBPROC, glVertexAttrib1fvARB) \
    X(PFNGLVERTEXATTRIB1DVARBPROC, glVertexAttrib1dvARB) \
    X(PFNGLVERTEXATTRIB2SVARBPROC, glVertexAttrib2svARB) \
    X(PFNGLVERTEXATTRIB2FVARBPROC, glVertexAttrib2fvARB) \
    X(PFNGLVERTEXATTRIB2DVARBPROC, glVertexAttrib2dvARB) \
    X(PFNGLVERTEXATTRIB3SVARBPROC, glVertexAttrib3svARB) \
    X(PFNGLVERTEXATTRIB3FVARBPROC, glVertexAttrib3fvARB) \
    X(PFNGLVERTEXATTRIB3DVARBPROC, glVertexAttrib3dvARB) \
    X(PFNGLVERTEXATTRIB4BVARBPROC, glVertexAttrib4bvARB) \
    X(PFNGLVERTEXATTRIB4SVARBPROC, glVertexAttrib4svARB) \
    X(PFNGLVERTEXATTRIB4IVARBPROC, glVertexAttrib4ivARB) \
    X(PFNGLVERTEXATTRIB4UBVARBPROC, glVertexAttrib4ubvARB) \
    X(PFNGLVERTEXATTRIB4USVARBPROC, glVertexAttrib4usvARB) \
    X(PFNGLVERTEXATTRIB4UIVARBPROC, glVertexAttrib4uivARB) \
    X(PFNGLVERTEXATTRIB4FVARBPROC, glVertexAttrib4fvARB) \
    X(PFNGLVERTEXATTRIB4DVARBPROC, glVertexAttrib4dvARB) \
    X(PFNGLVERTEXATTRIB4NBVARBPROC, glVertexAttrib4NbvARB) \
    X(PFNGLVERTEXATTRIB4NSVARBPROC, glVertexAttrib4NsvARB) \
    X(PFNGLVERTEXATTRIB4NIVARBPROC, glVertexAttrib4NivARB) \
    X(PFNGLVERTEXATTRIB4NUBVARBPROC, glVertexAttrib4NubvARB) \
    X(PFNGLVERTEXATTRIB4NUSVARBPROC, glVertexAttrib4NusvARB) \
    X(PFNGLVERTEXATTRIB4NUIVARBPROC, glVertexAttrib4NuivARB) \
    X(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB) \
    X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB) \


// These 18 entries are what the ARB vertex and fragment program groups share before
// glIsProgramARB, which is left out here because the two groups place it differently. The vertex
// program group expands 39 attribute entries, these 18, 4 queries and then glIsProgramARB, so that
// name is the 62nd looked up; the fragment program group has it 19th. An entry added here joins
// both groups and changes both totals, 62 and 19. The last entry ends in a backslash, so the blank
// line after it is what ends the macro: without it the following lines would be joined to the
// list.
#define KGL_LIST_ARB_PROGRAM_NO_ISPROGRAM(X) \
    X(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB) \
    X(PFNGLBINDPROGRAMARBPROC, glBindProgramARB) \
    X(PFNGLDELETEPROGRAMSARBPROC, glDeleteProgramsARB) \
    X(PFNGLGENPROGRAMSARBPROC, glGenProgramsARB) \
    X(PFNGLPROGRAMENVPARAMETER4DARBPROC, glProgramEnvParameter4dARB) \
    X(PFNGLPROGRAMENVPARAMETER4DVARBPROC, glProgramEnvParameter4dvARB) \
    X(PFNGLPROGRAMENVPARAMETER4FARBPROC, glProgramEnvParameter4fARB) \
    X(PFNGLPROGRAMENVPARAMETER4FVARBPROC, glProgramEnvParameter4fvARB) \
    X(PFNGLPROGRAMLOCALPARAMETER4DARBPROC, glProgramLocalParameter4dARB) \
    X(PFNGLPROGRAMLOCALPARAMETER4DVARBPROC, glProgramLocalParameter4dvARB) \
    X(PFNGLPROGRAMLOCALPARAMETER4FARBPROC, glProgramLocalParameter4fARB) \
    X(PFNGLPROGRAMLOCALPARAMETER4FVARBPROC, glProgramLocalParameter4fvARB) \
    X(PFNGLGETPROGRAMENVPARAMETERDVARBPROC, glGetProgramEnvParameterdvARB) \
    X(PFNGLGETPROGRAMENVPARAMETERFVARBPROC, glGetProgramEnvParameterfvARB) \
    X(PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC, glGetProgramLocalParameterdvARB) \
    X(PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC, glGetProgramLocalParameterfvARB) \
    X(PFNGLGETPROGRAMIVARBPROC, glGetProgramivARB) \
    X(PFNGLGETPROGRAMSTRINGARBPROC, glGetProgramStringARB) \


// The full program list, 18 + 1 = 19 entries, is the whole of the fragment program group and is
// also what KGL_ALL_VARIABLES expands. KGL_ALL_VARIABLES must take this list and not the shorter
// one, or glIsProgramARB would be absent from it, because the vertex program group names that
// entry directly instead of through a list of its own. Expanding both lists there would be wrong
// too, since the 18 common names would then appear twice. The last entry has no trailing
// backslash, so one must be added to it before another line can follow.
#define KGL_LIST_ARB_PROGRAM(X) \
    KGL_LIST_ARB_PROGRAM_NO_ISPROGRAM(X) \
    X(PFNGLISPROGRAMARBPROC, glIsProgramARB)

// The four attribute queries stand apart from the 39 entries of KGL_LIST_ARB_VERTEX_ATTRIB because
// both groups that use them put something in between. The vertex program group has the 18 program
// entries there, so the queries are its entries 58 to 61; the vertex shader group has its own
// three names there, so they are its entries 43 to 46. Joining the two lists would keep the same
// names but change the lookup order of both groups. With this list the shared names come to 39 +
// 19 + 4 = 62, each of which is expanded by two groups.
#define KGL_LIST_ARB_VERTEX_ATTRIB_QUERY(X) \
    X(PFNGLGETVERTEXATTRIBDVARBPROC, glGetVertexAttribdvARB) \
    X(PFNGLGETVERTEXATTRIBFVARBPROC, glGetVertexAttribfvARB) \
    X(PFNGLGETVERTEXATTRIBIVARBPROC, glGetVertexAttribivARB) \
    X(PFNGLGETVERTEXATTRIBPOINTERVARBPROC, glGetVertexAttribPointervARB) \


// ---- names that belong to one group only ----
#define KGL_OWN_GL12(X) \
    X(PFNGLBLENDCOLORPROC, glBlendColor) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements) \
    X(PFNGLCOLORTABLEPROC, glColorTable) \
    X(PFNGLCOLORTABLEPARAMETERFVPROC, glColorTableParameterfv) \
    X(PFNGLCOLORTABLEPARAMETERIVPROC, glColorTableParameteriv) \
    X(PFNGLCOPYCOLORTABLEPROC, glCopyColorTable) \
    X(PFNGLGETCOLORTABLEPROC, glGetColorTable) \
    X(PFNGLGETCOLORTABLEPARAMETERFVPROC, glGetColorTableParameterfv) \
    X(PFNGLGETCOLORTABLEPARAMETERIVPROC, glGetColorTableParameteriv) \
    X(PFNGLCOLORSUBTABLEPROC, glColorSubTable) \
    X(PFNGLCOPYCOLORSUBTABLEPROC, glCopyColorSubTable) \
    X(PFNGLCONVOLUTIONFILTER1DPROC, glConvolutionFilter1D) \
    X(PFNGLCONVOLUTIONFILTER2DPROC, glConvolutionFilter2D) \
    X(PFNGLCONVOLUTIONPARAMETERFPROC, glConvolutionParameterf) \
    X(PFNGLCONVOLUTIONPARAMETERFVPROC, glConvolutionParameterfv) \
    X(PFNGLCONVOLUTIONPARAMETERIPROC, glConvolutionParameteri) \
    X(PFNGLCONVOLUTIONPARAMETERIVPROC, glConvolutionParameteriv) \
    X(PFNGLCOPYCONVOLUTIONFILTER1DPROC, glCopyConvolutionFilter1D) \
    X(PFNGLCOPYCONVOLUTIONFILTER2DPROC, glCopyConvolutionFilter2D) \
    X(PFNGLGETCONVOLUTIONFILTERPROC, glGetConvolutionFilter) \
    X(PFNGLGETCONVOLUTIONPARAMETERFVPROC, glGetConvolutionParameterfv) \
    X(PFNGLGETCONVOLUTIONPARAMETERIVPROC, glGetConvolutionParameteriv) \
    X(PFNGLGETSEPARABLEFILTERPROC, glGetSeparableFilter) \
    X(PFNGLSEPARABLEFILTER2DPROC, glSeparableFilter2D) \
    X(PFNGLGETHISTOGRAMPROC, glGetHistogram) \
    X(PFNGLGETHISTOGRAMPARAMETERFVPROC, glGetHistogramParameterfv) \
    X(PFNGLGETHISTOGRAMPARAMETERIVPROC, glGetHistogramParameteriv) \
    X(PFNGLGETMINMAXPROC, glGetMinmax) \
    X(PFNGLGETMINMAXPARAMETERFVPROC, glGetMinmaxParameterfv) \
    X(PFNGLGETMINMAXPARAMETERIVPROC, glGetMinmaxParameteriv) \
    X(PFNGLHISTOGRAMPROC, glHistogram) \
    X(PFNGLMINMAXPROC, glMinmax) \
    X(PFNGLRESETHISTOGRAMPROC, glResetHistogram) \
    X(PFNGLRESETMINMAXPROC, glResetMinmax) \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D) \
    X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D) \
    X(PFNGLCOPYTEXSUBIMAGE3DPROC, glCopyTexSubImage3D) \


// The 34 entries are two texture unit selectors and 32 glMultiTexCoord forms: 1 to 4 components,
// times the types d, f, i and s, times scalar or pointer argument, 4 * 4 * 2 = 32. All but
// glActiveTexture also stand in KGL_GL_H_POINTER_TYPES, which derives their pointer types, so the
// type names in the two lists must stay spelled alike. A further name from this section of the
// OpenGL headers needs an entry there as well, unless the headers already supply its type. The two
// selectors set different state: glActiveTexture the server's unit, glClientActiveTexture the unit
// that texture coordinate array calls refer to.
#define KGL_OWN_GL13(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLCLIENTACTIVETEXTUREPROC, glClientActiveTexture) \
    X(PFNGLMULTITEXCOORD1DPROC, glMultiTexCoord1d) \
    X(PFNGLMULTITEXCOORD1DVPROC, glMultiTexCoord1dv) \
    X(PFNGLMULTITEXCOORD1FPROC, glMultiTexCoord1f) \
    X(PFNGLMULTITEXCOORD1FVPROC, glMultiTexCoord1fv) \
    X(PFNGLMULTITEXCOORD1IPROC, glMultiTexCoord1i) \
    X(PFNGLMULTITEXCOORD1IVPROC, glMultiTexCoord1iv) \
    X(PFNGLMULTITEXCOORD1SPROC, glMultiTexCoord1s) \
    X(PFNGLMULTITEXCOORD1SVPROC, glMultiTexCoord1sv) \
    X(PFNGLMULTITEXCOORD2DPROC, glMultiTexCoord2d) \
    X(PFNGLMULTITEXCOORD2DVPROC, glMultiTexCoord2dv) \
    X(PFNGLMULTITEXCOORD2FPROC, glMultiTexCoord2f) \
    X(PFNGLMULTITEXCOORD2FVPROC, glMultiTexCoord2fv) \
    X(PFNGLMULTITEXCOORD2IPROC, glMultiTexCoord2i) \
    X(PFNGLMULTITEXCOORD2IVPROC, glMultiTexCoord2iv) \
    X(PFNGLMULTITEXCOORD2SPROC, glMultiTexCoord2s) \
    X(PFNGLMULTITEXCOORD2SVPROC, glMultiTexCoord2sv) \
    X(PFNGLMULTITEXCOORD3DPROC, glMultiTexCoord3d) \
    X(PFNGLMULTITEXCOORD3DVPROC, glMultiTexCoord3dv) \
    X(PFNGLMULTITEXCOORD3FPROC, glMultiTexCoord3f) \
    X(PFNGLMULTITEXCOORD3FVPROC, glMultiTexCoord3fv) \
    X(PFNGLMULTITEXCOORD3IPROC, glMultiTexCoord3i) \
    X(PFNGLMULTITEXCOORD3IVPROC, glMultiTexCoord3iv) \
    X(PFNGLMULTITEXCOORD3SPROC, glMultiTexCoord3s) \
    X(PFNGLMULTITEXCOORD3SVPROC, glMultiTexCoord3sv) \
    X(PFNGLMULTITEXCOORD4DPROC, glMultiTexCoord4d) \
    X(PFNGLMULTITEXCOORD4DVPROC, glMultiTexCoord4dv) \
    X(PFNGLMULTITEXCOORD4FPROC, glMultiTexCoord4f) \
    X(PFNGLMULTITEXCOORD4FVPROC, glMultiTexCoord4fv) \
    X(PFNGLMULTITEXCOORD4IPROC, glMultiTexCoord4i) \
    X(PFNGLMULTITEXCOORD4IVPROC, glMultiTexCoord4iv) \
    X(PFNGLMULTITEXCOORD4SPROC, glMultiTexCoord4s) \
    X(PFNGLMULTITEXCOORD4SVPROC, glMultiTexCoord4sv) \


// The total of 45 can be checked by family: 1 separate blend function, 5 fog coordinate entries, 2
// multi-draw, 4 point parameter, 16 glSecondaryColor3 forms (8 types, scalar or pointer), 1
// secondary color pointer, and 16 glWindowPos forms (2 or 3 components, 4 types, scalar or
// pointer). That gives 1 + 5 + 2 + 4 + 16 + 1 + 16 = 45. Unlike the imaging and multitexture
// names, none of these is in KGL_GL_H_POINTER_TYPES, so their pointer types have to come from the
// OpenGL headers. glBlendColor and glBlendEquation are not here but in KGL_OWN_GL12; adding them
// again would repeat them in KGL_ALL_VARIABLES.
#define KGL_OWN_GL14(X) \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
    X(PFNGLFOGCOORDFPROC, glFogCoordf) \
    X(PFNGLFOGCOORDFVPROC, glFogCoordfv) \
    X(PFNGLFOGCOORDDPROC, glFogCoordd) \
    X(PFNGLFOGCOORDDVPROC, glFogCoorddv) \
    X(PFNGLFOGCOORDPOINTERPROC, glFogCoordPointer) \
    X(PFNGLMULTIDRAWARRAYSPROC, glMultiDrawArrays) \
    X(PFNGLMULTIDRAWELEMENTSPROC, glMultiDrawElements) \
    X(PFNGLPOINTPARAMETERFPROC, glPointParameterf) \
    X(PFNGLPOINTPARAMETERFVPROC, glPointParameterfv) \
    X(PFNGLPOINTPARAMETERIPROC, glPointParameteri) \
    X(PFNGLPOINTPARAMETERIVPROC, glPointParameteriv) \
    X(PFNGLSECONDARYCOLOR3BPROC, glSecondaryColor3b) \
    X(PFNGLSECONDARYCOLOR3BVPROC, glSecondaryColor3bv) \
    X(PFNGLSECONDARYCOLOR3DPROC, glSecondaryColor3d) \
    X(PFNGLSECONDARYCOLOR3DVPROC, glSecondaryColor3dv) \
    X(PFNGLSECONDARYCOLOR3FPROC, glSecondaryColor3f) \
    X(PFNGLSECONDARYCOLOR3FVPROC, glSecondaryColor3fv) \
    X(PFNGLSECONDARYCOLOR3IPROC, glSecondaryColor3i) \
    X(PFNGLSECONDARYCOLOR3IVPROC, glSecondaryColor3iv) \
    X(PFNGLSECONDARYCOLOR3SPROC, glSecondaryColor3s) \
    X(PFNGLSECONDARYCOLOR3SVPROC, glSecondaryColor3sv) \
    X(PFNGLSECONDARYCOLOR3UBPROC, glSecondaryColor3ub) \
    X(PFNGLSECONDARYCOLOR3UBVPROC, glSecondaryColor3ubv) \
    X(PFNGLSECONDARYCOLOR3UIPROC, glSecondaryColor3ui) \
    X(PFNGLSECONDARYCOLOR3UIVPROC, glSecondaryColor3uiv) \
    X(PFNGLSECONDARYCOLOR3USPROC, glSecondaryColor3us) \
    X(PFNGLSECONDARYCOLOR3USVPROC, glSecondaryColor3usv) \
    X(PFNGLSECONDARYCOLORPOINTERPROC, glSecondaryColorPointer) \
    X(PFNGLWINDOWPOS2DPROC, glWindowPos2d) \
    X(PFNGLWINDOWPOS2DVPROC, glWindowPos2dv) \
    X(PFNGLWINDOWPOS2FPROC, glWindowPos2f) \
    X(PFNGLWINDOWPOS2FVPROC, glWindowPos2fv) \
    X(PFNGLWINDOWPOS2IPROC, glWindowPos2i) \
    X(PFNGLWINDOWPOS2IVPROC, glWindowPos2iv) \
    X(PFNGLWINDOWPOS2SPROC, glWindowPos2s) \
    X(PFNGLWINDOWPOS2SVPROC, glWindowPos2sv) \
    X(PFNGLWINDOWPOS3DPROC, glWindowPos3d) \
    X(PFNGLWINDOWPOS3DVPROC, glWindowPos3dv) \
    X(PFNGLWINDOWPOS3FPROC, glWindowPos3f) \
    X(PFNGLWINDOWPOS3FVPROC, glWindowPos3fv) \
    X(PFNGLWINDOWPOS3IPROC, glWindowPos3i) \
    X(PFNGLWINDOWPOS3IVPROC, glWindowPos3iv) \
    X(PFNGLWINDOWPOS3SPROC, glWindowPos3s) \
    X(PFNGLWINDOWPOS3SVPROC, glWindowPos3sv) \


// Six entries deal with renderbuffers, ten with framebuffers and their attachments, and the last,
// glGenerateMipmapEXT, with textures: 6 + 10 + 1 = 17. Mipmap generation therefore comes with this
// group and not with one of the core version groups, so code that needs only mipmaps still depends
// on it. It is also the call that the workaround_GenerateMipmapTwice entry of the driver table is
// about. The layered attachment calls are separate, in KGL_OWN_EXTGeometryShader4, so having this
// group does not imply having those.
#define KGL_OWN_EXTFramebufferObject(X) \
    X(PFNGLISRENDERBUFFEREXTPROC, glIsRenderbufferEXT) \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT) \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT) \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT) \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT) \
    X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT) \
    X(PFNGLISFRAMEBUFFEREXTPROC, glIsFramebufferEXT) \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT) \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT) \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT) \
    X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, glFramebufferTexture1DEXT) \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT) \
    X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, glFramebufferTexture3DEXT) \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT) \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, glGetFramebufferAttachmentParameterivEXT) \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT) \


// The names have no suffix, so they are other variables than their ARB counterparts, and filling
// one set leaves the other as it was. Some pairs look alike but deal with different objects:
// glIsProgram and glGetProgramiv concern linked shader programs, whereas glIsProgramARB and
// glGetProgramivARB belong to the assembly programs of the ARB program lists. The attribute part
// mirrors the shared ARB lists: 36 setters, 3 array calls and 4 queries, 43 of the 93 entries. The
// last five, for draw buffers, separate stencil state and separate blend equations, need no shader
// object at all.
#define KGL_OWN_GL20(X) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDETACHSHADERPROC, glDetachShader) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM3IPROC, glUniform3i) \
    X(PFNGLUNIFORM4IPROC, glUniform4i) \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv) \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv) \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv) \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLVERTEXATTRIB1DPROC, glVertexAttrib1d) \
    X(PFNGLVERTEXATTRIB1DVPROC, glVertexAttrib1dv) \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f) \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv) \
    X(PFNGLVERTEXATTRIB1SPROC, glVertexAttrib1s) \
    X(PFNGLVERTEXATTRIB1SVPROC, glVertexAttrib1sv) \
    X(PFNGLVERTEXATTRIB2DPROC, glVertexAttrib2d) \
    X(PFNGLVERTEXATTRIB2DVPROC, glVertexAttrib2dv) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv) \
    X(PFNGLVERTEXATTRIB2SPROC, glVertexAttrib2s) \
    X(PFNGLVERTEXATTRIB2SVPROC, glVertexAttrib2sv) \
    X(PFNGLVERTEXATTRIB3DPROC, glVertexAttrib3d) \
    X(PFNGLVERTEXATTRIB3DVPROC, glVertexAttrib3dv) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv) \
    X(PFNGLVERTEXATTRIB3SPROC, glVertexAttrib3s) \
    X(PFNGLVERTEXATTRIB3SVPROC, glVertexAttrib3sv) \
    X(PFNGLVERTEXATTRIB4NBVPROC, glVertexAttrib4Nbv) \
    X(PFNGLVERTEXATTRIB4NIVPROC, glVertexAttrib4Niv) \
    X(PFNGLVERTEXATTRIB4NSVPROC, glVertexAttrib4Nsv) \
    X(PFNGLVERTEXATTRIB4NUBPROC, glVertexAttrib4Nub) \
    X(PFNGLVERTEXATTRIB4NUBVPROC, glVertexAttrib4Nubv) \
    X(PFNGLVERTEXATTRIB4NUIVPROC, glVertexAttrib4Nuiv) \
    X(PFNGLVERTEXATTRIB4NUSVPROC, glVertexAttrib4Nusv) \
    X(PFNGLVERTEXATTRIB4BVPROC, glVertexAttrib4bv) \
    X(PFNGLVERTEXATTRIB4DPROC, glVertexAttrib4d) \
    X(PFNGLVERTEXATTRIB4DVPROC, glVertexAttrib4dv) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv) \
    X(PFNGLVERTEXATTRIB4IVPROC, glVertexAttrib4iv) \
    X(PFNGLVERTEXATTRIB4SPROC, glVertexAttrib4s) \
    X(PFNGLVERTEXATTRIB4SVPROC, glVertexAttrib4sv) \
    X(PFNGLVERTEXATTRIB4UBVPROC, glVertexAttrib4ubv) \
    X(PFNGLVERTEXATTRIB4UIVPROC, glVertexAttrib4uiv) \
    X(PFNGLVERTEXATTRIB4USVPROC, glVertexAttrib4usv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLGETVERTEXATTRIBDVPROC, glGetVertexAttribdv) \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv) \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv) \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform) \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv) \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv) \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource) \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate) \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate) \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate) \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \


// Only the three names that tie attributes to a linked program are this group's own; the group
// adds the shared attribute and query lists around them, 39 + 3 + 4 = 46. A shared name must not
// be copied into this list, because KGL_ALL_VARIABLES expands both and would then hold it twice.
// Creating, compiling and linking the shader is not covered here: those entries are in
// KGL_OWN_ARBShaderObjects, so a vertex shader needs both groups. The fragment shader group has no
// entries at all for the same reason, since its extension adds no functions beyond the shader
// object ones.
#define KGL_OWN_ARBVertexShader(X) \
    X(PFNGLBINDATTRIBLOCATIONARBPROC, glBindAttribLocationARB) \
    X(PFNGLGETACTIVEATTRIBARBPROC, glGetActiveAttribARB) \
    X(PFNGLGETATTRIBLOCATIONARBPROC, glGetAttribLocationARB) \


// These work on one kind of handle for shaders and programs alike, which is why there are fewer
// entries than in the matching part of KGL_OWN_GL20. glDeleteObjectARB stands for both
// glDeleteShader and glDeleteProgram, glGetInfoLogARB for both info log calls, and
// glGetObjectParameterivARB for both glGetShaderiv and glGetProgramiv. Code moved from one set to
// the other therefore cannot just gain or lose the suffix. The handle type also differs from the
// GLuint names of the core calls on some platforms, so the pointer types of the two sets should
// not be exchanged.
#define KGL_OWN_ARBShaderObjects(X) \
    X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB) \
    X(PFNGLGETHANDLEARBPROC, glGetHandleARB) \
    X(PFNGLDETACHOBJECTARBPROC, glDetachObjectARB) \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB) \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB) \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB) \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB) \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB) \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB) \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB) \
    X(PFNGLVALIDATEPROGRAMARBPROC, glValidateProgramARB) \
    X(PFNGLUNIFORM1FARBPROC, glUniform1fARB) \
    X(PFNGLUNIFORM2FARBPROC, glUniform2fARB) \
    X(PFNGLUNIFORM3FARBPROC, glUniform3fARB) \
    X(PFNGLUNIFORM4FARBPROC, glUniform4fARB) \
    X(PFNGLUNIFORM1IARBPROC, glUniform1iARB) \
    X(PFNGLUNIFORM2IARBPROC, glUniform2iARB) \
    X(PFNGLUNIFORM3IARBPROC, glUniform3iARB) \
    X(PFNGLUNIFORM4IARBPROC, glUniform4iARB) \
    X(PFNGLUNIFORM1FVARBPROC, glUniform1fvARB) \
    X(PFNGLUNIFORM2FVARBPROC, glUniform2fvARB) \
    X(PFNGLUNIFORM3FVARBPROC, glUniform3fvARB) \
    X(PFNGLUNIFORM4FVARBPROC, glUniform4fvARB) \
    X(PFNGLUNIFORM1IVARBPROC, glUniform1ivARB) \
    X(PFNGLUNIFORM2IVARBPROC, glUniform2ivARB) \
    X(PFNGLUNIFORM3IVARBPROC, glUniform3ivARB) \
    X(PFNGLUNIFORM4IVARBPROC, glUniform4ivARB) \
    X(PFNGLUNIFORMMATRIX2FVARBPROC, glUniformMatrix2fvARB) \
    X(PFNGLUNIFORMMATRIX3FVARBPROC, glUniformMatrix3fvARB) \
    X(PFNGLUNIFORMMATRIX4FVARBPROC, glUniformMatrix4fvARB) \
    X(PFNGLGETOBJECTPARAMETERFVARBPROC, glGetObjectParameterfvARB) \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB) \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB) \
    X(PFNGLGETATTACHEDOBJECTSARBPROC, glGetAttachedObjectsARB) \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB) \
    X(PFNGLGETACTIVEUNIFORMARBPROC, glGetActiveUniformARB) \
    X(PFNGLGETUNIFORMFVARBPROC, glGetUniformfvARB) \
    X(PFNGLGETUNIFORMIVARBPROC, glGetUniformivARB) \
    X(PFNGLGETSHADERSOURCEARBPROC, glGetShaderSourceARB) \


// Buffer objects are reached through the ARB names only: no list here has the unsuffixed
// glBindBuffer or glBufferData, although the lists go up to OpenGL 2.1. A context that offers
// buffers just as a core feature, without the ARB names, would not be served by this group. The
// same entry points also serve pixel buffer objects, which differ in the binding target and not in
// the functions, so there is no separate pixel buffer group. glMapBufferARB and glUnmapBufferARB
// belong together, as a buffer has to be unmapped before OpenGL draws from it or writes to it.
#define KGL_OWN_ARBVertexBufferObject(X) \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB) \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB) \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) \
    X(PFNGLISBUFFERARBPROC, glIsBufferARB) \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB) \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB) \
    X(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB) \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB) \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB) \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB) \
    X(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB) \


// One entry sets program parameters and three attach textures to a framebuffer, so these are used
// together with two other groups: a program from the shader entry points and a framebuffer from
// KGL_OWN_EXTFramebufferObject. Values given to glProgramParameteriEXT for the geometry stage take
// effect at the next link, so the call belongs before glLinkProgram and not after it. The three
// attachment calls differ in what they select: a whole level with its layers, a single layer, or a
// single cube map face.
#define KGL_OWN_EXTGeometryShader4(X) \
    X(PFNGLPROGRAMPARAMETERIEXTPROC, glProgramParameteriEXT) \
    X(PFNGLFRAMEBUFFERTEXTUREEXTPROC, glFramebufferTextureEXT) \
    X(PFNGLFRAMEBUFFERTEXTURELAYEREXTPROC, glFramebufferTextureLayerEXT) \
    X(PFNGLFRAMEBUFFERTEXTUREFACEEXTPROC, glFramebufferTextureFaceEXT) \


// A list of one entry keeps the same form as the long ones, so that the group, the loader table
// and KGL_ALL_VARIABLES need no special case for it. The entry is a variable apart from
// glBlendEquation of KGL_OWN_GL12 and glBlendEquationSeparate of KGL_OWN_GL20. Code that finds
// only this extension must call the EXT name, as loading this group does not fill in the core
// ones.
#define KGL_OWN_EXTBlendMinmax(X) \
    X(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT) \


// Of the functions this extension defines, only the four that set unsigned integer uniforms from
// an array have entries. A single value goes through the same calls with a count of 1, and the
// count is in vectors, not numbers: glUniform2uivEXT with a count of 3 reads 3 * 2 = 6 values. To
// use another function of the extension, such as glUniform1uiEXT, add its entry here; the group,
// the variable list and the loader table then pick it up by expansion, and only the total of 4 in
// the group's end comment needs changing by hand.
#define KGL_OWN_EXTGPUShader4(X) \
    X(PFNGLUNIFORM1UIVEXTPROC, glUniform1uivEXT) \
    X(PFNGLUNIFORM2UIVEXTPROC, glUniform2uivEXT) \
    X(PFNGLUNIFORM3UIVEXTPROC, glUniform3uivEXT) \
    X(PFNGLUNIFORM4UIVEXTPROC, glUniform4uivEXT) \


// These are only the non-square matrix uniforms; the square ones are in KGL_OWN_GL20, so a program
// that uses both kinds needs both groups. The first digit is the number of columns and the second
// the number of rows. glUniformMatrix2x3fv thus takes 2 columns of 3, 6 floats for each matrix,
// and glUniformMatrix3x2fv also takes 6 but as 3 columns of 2. Since the six functions share one
// signature, swapping two of the names compiles without complaint and shows up only when OpenGL is
// called.
#define KGL_OWN_GL21(X) \
    X(PFNGLUNIFORMMATRIX2X3FVPROC, glUniformMatrix2x3fv) \
    X(PFNGLUNIFORMMATRIX3X2FVPROC, glUniformMatrix3x2fv) \
    X(PFNGLUNIFORMMATRIX2X4FVPROC, glUniformMatrix2x4fv) \
    X(PFNGLUNIFORMMATRIX4X2FVPROC, glUniformMatrix4x2fv) \
    X(PFNGLUNIFORMMATRIX3X4FVPROC, glUniformMatrix3x4fv) \
    X(PFNGLUNIFORMMATRIX4X3FVPROC, glUniformMatrix4x3fv) \


// The names carry no KHR suffix because on desktop OpenGL the extension defines them without one,
// so the lookup must ask for them exactly as written here. The entries cover choosing messages,
// installing the callback, nesting groups and labelling objects; the extension's calls for
// inserting a message or reading the log are not listed. Each glPushDebugGroup needs its
// glPopDebugGroup, since the groups form a stack.
#define KGL_OWN_KHRDebug(X) \
    X(PFNGLDEBUGMESSAGECONTROLPROC, glDebugMessageControl) \
    X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback) \
    X(PFNGLPUSHDEBUGGROUPPROC, glPushDebugGroup) \
    X(PFNGLPOPDEBUGGROUPPROC, glPopDebugGroup) \
    X(PFNGLOBJECTLABELPROC, glObjectLabel) \


// The older extension has only the message calls, so there is no ARB partner here for the debug
// groups and object labels of KGL_OWN_KHRDebug, and code that falls back to this group has to do
// without them. This is the last of the own lists and a short model for a new one. A new group
// needs four things: its KGL_OWN list, a KGL_GROUP macro that expands it, a line in
// KGL_ALL_VARIABLES and a line in KGL_LOADERS. The line in KGL_ALL_VARIABLES names the own list
// and not the group, because groups may share names and would repeat them.
#define KGL_OWN_ARBDebugOutput(X) \
    X(PFNGLDEBUGMESSAGECONTROLARBPROC, glDebugMessageControlARB) \
    X(PFNGLDEBUGMESSAGECALLBACKARBPROC, glDebugMessageCallbackARB) \


// ---- groups, in lookup order ----
#define KGL_GROUP_GL12(X) \
    KGL_OWN_GL12(X) \
    /* end of group: 38 entry points */

#define KGL_GROUP_GL13(X) \
    KGL_OWN_GL13(X) \
    /* end of group: 34 entry points */

#define KGL_GROUP_GL14(X) \
    KGL_OWN_GL14(X) \
    /* end of group: 45 entry points */

#define KGL_GROUP_EXTFramebufferObject(X) \
    KGL_OWN_EXTFramebufferObject(X) \
    /* end of group: 17 entry points */

#define KGL_GROUP_GL20(X) \
    KGL_OWN_GL20(X) \
    /* end of group: 93 entry points */

#define KGL_GROUP_ARBVertexProgram(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB(X) \
    KGL_LIST_ARB_PROGRAM_NO_ISPROGRAM(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB_QUERY(X) \
    X(PFNGLISPROGRAMARBPROC, glIsProgramARB) \
    /* end of group: 62 entry points */

#define KGL_GROUP_ARBFragmentProgram(X) \
    KGL_LIST_ARB_PROGRAM(X) \
    /* end of group: 19 entry points */

#define KGL_GROUP_ARBVertexShader(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB(X) \
    KGL_OWN_ARBVertexShader(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB_QUERY(X) \
    /* end of group: 46 entry points */

#define KGL_GROUP_ARBFragmentShader(X) \
    /* end of group: 0 entry points */

#define KGL_GROUP_ARBShaderObjects(X) \
    KGL_OWN_ARBShaderObjects(X) \
    /* end of group: 39 entry points */

#define KGL_GROUP_ARBVertexBufferObject(X) \
    KGL_OWN_ARBVertexBufferObject(X) \
    /* end of group: 11 entry points */

#define KGL_GROUP_EXTGeometryShader4(X) \
    KGL_OWN_EXTGeometryShader4(X) \
    /* end of group: 4 entry points */

#define KGL_GROUP_EXTBlendMinmax(X) \
    KGL_OWN_EXTBlendMinmax(X) \
    /* end of group: 1 entry points */

#define KGL_GROUP_EXTGPUShader4(X) \
    KGL_OWN_EXTGPUShader4(X) \
    /* end of group: 4 entry points */

#define KGL_GROUP_GL21(X) \
    KGL_OWN_GL21(X) \
    /* end of group: 6 entry points */

#define KGL_GROUP_KHRDebug(X) \
    KGL_OWN_KHRDebug(X) \
    /* end of group: 5 entry points */

#define KGL_GROUP_ARBDebugOutput(X) \
    KGL_OWN_ARBDebugOutput(X) \
    /* end of group: 2 entry points */

// Every distinct entry-point variable exactly once: the own names of every
// group plus the three shared lists.
#define KGL_ALL_VARIABLES(X) \
    KGL_OWN_GL12(X) \
    KGL_OWN_GL13(X) \
    KGL_OWN_GL14(X) \
    KGL_OWN_EXTFramebufferObject(X) \
    KGL_OWN_GL20(X) \
    KGL_OWN_ARBVertexShader(X) \
    KGL_OWN_ARBShaderObjects(X) \
    KGL_OWN_ARBVertexBufferObject(X) \
    KGL_OWN_EXTGeometryShader4(X) \
    KGL_OWN_EXTBlendMinmax(X) \
    KGL_OWN_EXTGPUShader4(X) \
    KGL_OWN_GL21(X) \
    KGL_OWN_KHRDebug(X) \
    KGL_OWN_ARBDebugOutput(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB(X) \
    KGL_LIST_ARB_PROGRAM(X) \
    KGL_LIST_ARB_VERTEX_ATTRIB_QUERY(X)

// The loaders: X(loader name, group list)
#define KGL_LOADERS(L) \
    L(n_GetGL12FuncPointers, KGL_GROUP_GL12) \
    L(n_GetGL13FuncPointers, KGL_GROUP_GL13) \
    L(n_GetGL14FuncPointers, KGL_GROUP_GL14) \
    L(n_GetEXTFramebufferObjectFuncPointers, KGL_GROUP_EXTFramebufferObject) \
    L(n_GetGL20FuncPointers, KGL_GROUP_GL20) \
    L(n_GetARBVertexProgramFuncPointers, KGL_GROUP_ARBVertexProgram) \
    L(n_GetARBFragmentProgramFuncPointers, KGL_GROUP_ARBFragmentProgram) \
    L(n_GetARBVertexShaderFuncPointers, KGL_GROUP_ARBVertexShader) \
    L(n_GetARBFragmentShaderFuncPointers, KGL_GROUP_ARBFragmentShader) \
    L(n_GetARBShaderObjectsFuncPointers, KGL_GROUP_ARBShaderObjects) \
    L(n_GetARBVertexBufferObjectFuncPointers, KGL_GROUP_ARBVertexBufferObject) \
    L(n_GetEXTGeometryShader4FuncPointers, KGL_GROUP_EXTGeometryShader4) \
    L(n_GetEXTBlendMinmaxFuncPointers, KGL_GROUP_EXTBlendMinmax) \
    L(n_GetEXTGPUShader4FuncPointers, KGL_GROUP_EXTGPUShader4) \
    L(n_GetGL21FuncPointers, KGL_GROUP_GL21) \
    L(n_GetKHRDebugFuncPointers, KGL_GROUP_KHRDebug) \
    L(n_GetARBDebugOutputFuncPointers, KGL_GROUP_ARBDebugOutput) \
    /* end */
