#ifndef IMAGELIB_H
#define IMAGELIB_H
/* The image library's exported C interface. */

#if defined(__GNUC__)
#define IMAGELIB_API __attribute__((visibility("default")))
#else
#define IMAGELIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* IMAGELIB_H */
