/*
 * simvane.h - the call interface of Simvane, the relay firmware run as a
 * shared library.
 *
 * The caller (the Device Simulator window, or a test) hands in the device
 * image file, key events, input bytes and analog counts, reads back the output
 * bytes and an error flag, and gives the library a pixel surface into which it
 * draws the device display. The library serves one device per process and is
 * not reentrant: every function is called from the caller's one thread.
 *
 * Prototypes use exact-width types on both sides: narrow arguments are not
 * widened by the calling convention, so the caller must use this header.
 */
#ifndef SIMVANE_H
#define SIMVANE_H

#include <stdint.h>

#if defined(__GNUC__)
#define SIMVANE_API __attribute__((visibility("default")))
#else
#define SIMVANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this interface; raised when a prototype or structure changes. */
#define SIMVANE_INTERFACE_VERSION 2u

/* The drawing target: 0xAARRGGBB pixels (the memory of a 32-bit QImage),
 * stride in bytes. The library writes only fully opaque pixels and clips to
 * width x height. The display is drawn in the coordinates of the base-unit
 * picture (243 x 308), so a surface of that size needs no offset. */
typedef struct SimvaneSurface {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
} SimvaneSurface;

/* Local date and time handed to the firmware clock; weekday 1 = Monday .. 7 = Sunday. */
typedef struct SimvaneDateTime {
    uint16_t year;
    uint8_t month, day, hour, minute, second, weekday;
} SimvaneDateTime;

typedef uint32_t (*SimvaneTickFn)(void* ctx);
typedef void (*SimvaneLocalTimeFn)(void* ctx, SimvaneDateTime* out);

/* Power up the device on the image file (8-bit path bytes) for model 0..3
 * (0, 1 display models; 2, 3 LED models). RET.LAD lives in the same folder. */
SIMVANE_API void InitialiseDLL(const char* imagePath, uint16_t model);
/* Arm the 50 ms timer; the caller then calls SimvaneTimerTick every 50 ms. */
SIMVANE_API void StartDLLTimer(void);
/* Disarm the timer and release the drawing pens. */
SIMVANE_API void EndDLLTimer(void);
/* One firmware step and one display step; returns the error flag (0 or 1).
 * A NULL surface draws nothing, but the display controller still advances. */
SIMVANE_API uint8_t RunInfiniteLoopFunction(SimvaneSurface* surface);
/* Key pressed (display models, codes 0..7). */
SIMVANE_API void SetNewKeyCode(uint8_t key);
/* Key released (display models) or, on the LED models, the key event
 * 9, 10 or 11 (held under 2 s, 2..5 s, 5 s or more). */
SIMVANE_API void ResetNewKeyCode(uint8_t key);

SIMVANE_API void UpdateInputs_Base(uint8_t bits);
SIMVANE_API void UpdateInputs_ExtA(uint8_t bits);
SIMVANE_API void UpdateInputs_ExtB(uint8_t bits);
SIMVANE_API void UpdateInputs_ExtC(uint8_t bits);

SIMVANE_API uint8_t UpdateOutputs_Base(void);
SIMVANE_API uint8_t UpdateOutputs_ExtA(void);
SIMVANE_API uint8_t UpdateOutputs_ExtB(void);
SIMVANE_API uint8_t UpdateOutputs_ExtC(void);

/* Analog counts 0..1023 of inputs 7 and 8 of a unit. */
SIMVANE_API void UpdateVoltage_Base(uint16_t first, uint16_t second);
SIMVANE_API void UpdateVoltage_ExtA(uint16_t first, uint16_t second);
SIMVANE_API void UpdateVoltage_ExtB(uint16_t first, uint16_t second);
SIMVANE_API void UpdateVoltage_ExtC(uint16_t first, uint16_t second);

/* One 50 ms timer period; does nothing unless StartDLLTimer armed the timer. */
SIMVANE_API void SimvaneTimerTick(void);
/* Replace the millisecond tick and the local clock (tests, diagnostics);
 * NULL restores the system clock of that kind. */
SIMVANE_API void SimvaneSetTimeSources(SimvaneTickFn tickMs, SimvaneLocalTimeFn localTime, void* ctx);
/* Copy of the 4 x 12 text screen (character codes) and of the 28 icon bytes;
 * either pointer may be NULL. */
SIMVANE_API void SimvaneGetScreen(uint16_t cells[48], uint8_t icons[28]);
SIMVANE_API uint32_t SimvaneInterfaceVersion(void);
/* 1 once a read or a write of the image file or of RET.LAD has failed since
 * the last InitialiseDLL (a folder without write access, a file replaced by a
 * folder): what was changed on the device may then not have been kept. */
SIMVANE_API uint8_t SimvaneFileError(void);

#ifdef __cplusplus
}
#endif

#endif /* SIMVANE_H */
