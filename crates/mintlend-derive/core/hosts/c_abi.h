/* The C ABI between the proc-macro crate and the core. One call per derive
 * use: the host passes its tokens as one flat buffer (format in
 * hosts/bridge.hpp) together with the size of its span table, and gets back
 * one buffer that it must release with mintlend_output_free. Nothing is kept
 * between calls, and no C++ exception ever leaves these functions. */
#ifndef MINTLEND_HOSTS_C_ABI_H
#define MINTLEND_HOSTS_C_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define MINTLEND_NOEXCEPT noexcept
extern "C" {
#else
#define MINTLEND_NOEXCEPT
#endif

/* The output holds the generated tokens. */
#define MINTLEND_STATUS_OK 0
/* The derive aborted (a union); the output holds the UTF-8 message. */
#define MINTLEND_STATUS_ABORT 1
/* A bug or a broken buffer; the output holds a UTF-8 description. */
#define MINTLEND_STATUS_INTERNAL_ERROR 2

typedef struct mintlend_output {
  const uint8_t* data;
  size_t len;
  /* Private to the core; released by mintlend_output_free. */
  void* owner;
} mintlend_output;

/* Runs the derive on the encoded input. Always fills *out (possibly with an
 * empty buffer) unless out is NULL, and returns one of the statuses. */
int32_t mintlend_derive(const uint8_t* input, size_t input_len, uint32_t span_count,
                        mintlend_output* out) MINTLEND_NOEXCEPT;

/* Releases what mintlend_derive put in *out and empties it. Safe to call
 * twice and on an empty output. */
void mintlend_output_free(mintlend_output* out) MINTLEND_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
