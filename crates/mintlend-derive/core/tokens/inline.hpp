// MINTLEND_INLINE: a small accessor of the core's containers, expanded
// where it is called even without optimization. Each container is
// instantiated for dozens of element types; at -O0 every instantiated
// member would otherwise be a function of its own for the compiler to
// emit, and the proc-macro's build compiles the core at -O0. Clang's
// -O0 emits such small functions faster than its always-inliner
// removes them: there it is a plain inline.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__)
#define MINTLEND_INLINE __forceinline
#elif defined(__clang__)
#define MINTLEND_INLINE inline
#else
#define MINTLEND_INLINE __attribute__((always_inline)) inline
#endif

// MINTLEND_NOINLINE: a function written once for every element type
// (growth, copies), kept a call: compiled as one unit with its callers,
// the core would otherwise get a copy of it at every call site for the
// optimizer to work through.
#if defined(_MSC_VER) && !defined(__clang__)
#define MINTLEND_NOINLINE __declspec(noinline)
#else
#define MINTLEND_NOINLINE __attribute__((noinline))
#endif

// MINTLEND_COLD: a failure path (building and throwing an error), kept
// out of its callers: inlined at each of the parsers' hundreds of checks,
// it would be most of the code the optimizer works through.
#if defined(_MSC_VER) && !defined(__clang__)
#define MINTLEND_COLD __declspec(noinline)
#else
#define MINTLEND_COLD __attribute__((cold, noinline))
#endif

// MINTLEND_FAST_PATHS: whether a container has a fast path of its own
// (an append with room) for the optimizer to inline where it pays.
// Unoptimized, it would only be one more function per element type, or
// more code at every call site, for the compiler to emit: a call into
// the one untyped implementation takes its place.
#if defined(__GNUC__) && !defined(__OPTIMIZE__)
#define MINTLEND_FAST_PATHS 0
#else
#define MINTLEND_FAST_PATHS 1
#endif
