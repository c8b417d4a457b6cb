// The benchmark groups. Each registers its pairs (Pairs.h); main calls them
// once the window's context is current and the guard exists, so that the
// groups may read the context (the extension string) while registering.
#ifndef KESTRAVA_BENCH_BENCHMARKS_H
#define KESTRAVA_BENCH_BENCHMARKS_H

class CGLState;

/** Redundant changes through the guard against the same OpenGL call. */
void RegisterStateGuardBenchmarks(CGLState *p_state);
/** The capture of the record against the same queries made directly. */
void RegisterCaptureBenchmarks(CGLState *p_state);
/** b_SupportedExtension on the context's extension string against strstr. */
void RegisterExtensionQueryBenchmarks();
/** Every entry-point loader against as many lookups through the platform. */
void RegisterLoaderBenchmarks();
/** CGLShaderObject::Bind against the same uniform calls made by hand. */
void RegisterShaderBindBenchmarks(CGLState *p_state);
/** b_WriteTGA against one bulk fwrite of the same bytes. */
void RegisterTGAWriteBenchmarks();
/** The verifier judging a clock file against reading it and comparing each pixel once. */
void RegisterClockVerifyBenchmarks();
/** The guard, the extension query and the loader beside osg::State, GLEW and libepoxy (PeerBench.cpp). */
void RegisterPeerBenchmarks(CGLState *p_state);
/** The memory figures of one round of --rounds against a later round without them. */
void RegisterRoundMeasureBenchmarks();

#endif // KESTRAVA_BENCH_BENCHMARKS_H
