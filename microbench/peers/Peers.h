// The peers the microbenchmarks compare the library with, each in a
// translation unit of its own: OpenSceneGraph's osg::State, GLEW and
// libepoxy. Nothing here includes an OpenGL header, so that GLEW's and
// libepoxy's headers (which replace GL/gl.h and define every entry point as
// a macro of their own) never meet the library's: the library's entry-point
// variables live in namespace glep, the peers' under names of their own
// (__glew..., epoxy_...), and no name is defined twice. Each timed loop
// lives beside its peer's calls, so that inline code stays inline.
#ifndef KESTRAVA_BENCH_PEERS_PEERS_H
#define KESTRAVA_BENCH_PEERS_PEERS_H

#include <benchmark/benchmark.h>

/** The counter that divides a benchmark's time per iteration for the table (entry points per iteration). */
extern const char *const p_s_per_item_counter;

#ifdef KESTRAVA_BENCH_OSG
/**
 * osg::State on the current context, with a 2D texture object of its own,
 * GL_BLEND enabled and the texture applied on unit 0 through it once: the
 * timed calls then find the state unchanged. Null when it cannot be made.
 */
struct TOSGPeer;
TOSGPeer *p_OSGPeer_New();
void OSGPeer_Delete(TOSGPeer *p_peer);
/** osg::State::applyMode(GL_BLEND, true) on an unchanged state. */
void TimeOSGEnableBlend(benchmark::State &r_state, TOSGPeer *p_peer);
/** osg::State::applyTextureAttribute(0, the texture) on an unchanged state. */
void TimeOSGBindTexture2D(benchmark::State &r_state, TOSGPeer *p_peer);
/** The OpenGL name of the peer's texture. */
unsigned int n_OSGPeer_Texture(const TOSGPeer *p_peer);
#endif

#ifdef KESTRAVA_BENCH_GLEW
/** glewInit() on the current context; false when it fails. */
bool b_GLEWPeer_Init();
/** glewIsSupported(name) after glewInit(): GLEW answers from the flags it set then. */
void TimeGLEWIsSupported(benchmark::State &r_state, const char *p_s_name, bool b_expected);
/** glewInit() again, counter p_s_per_item_counter: the entry points it leaves loaded. */
void TimeGLEWInit(benchmark::State &r_state);
#endif

#ifdef KESTRAVA_BENCH_EPOXY
/** epoxy_has_gl_extension(name): libepoxy asks the context for its extensions each time. */
void TimeEpoxyHasExtension(benchmark::State &r_state, const char *p_s_name, bool b_expected);
#endif

#endif // KESTRAVA_BENCH_PEERS_PEERS_H
