/* The boundary between the tool and its loadable window module. Only C types
 * cross it: the module carries its own C++ runtime, so no C++ object and no
 * exception may pass either way. Every callback catches inside itself. */
#ifndef RIDTOOL_WINDOW_MODULE_H
#define RIDTOOL_WINDOW_MODULE_H

#ifdef __cplusplus
extern "C" {
#endif

enum { RID_POINTER_DOWN = 0, RID_POINTER_MOVE = 1, RID_POINTER_UP = 2 };
enum { RID_BUTTON_LEFT = 0, RID_BUTTON_RIGHT = 1, RID_BUTTON_MIDDLE = 2 };
enum { RID_KEY_SHIFT = 1, RID_KEY_ALT = 2, RID_KEY_CTRL = 4 };

/* Bumped whenever either table below changes shape. */
#define RID_WINDOW_MODULE_VERSION 4

/* What the tool hands the module for one form; every call gets ctx back. */
typedef struct RidWindowHost {
    void* ctx;
    int clientWidth;
    int clientHeight;
    int centred;
    /* The factor the form asks to be shown at now, 1 to 4. */
    int (*scale)(void* ctx);
    /* Draws the client area scale times enlarged into rgb: (clientWidth*scale)
     * by (clientHeight*scale) red, green, blue triples. */
    void (*render)(void* ctx, unsigned char* rgb, int scale);
    /* The window title; valid until the next call into the host. */
    const char* (*caption)(void* ctx);
    /* In client pixels, the window's divided by the scale it shows (rid_client_pixel).
     * kind: RID_POINTER_*; button: RID_BUTTON_*, ignored for moves. */
    void (*pointer)(void* ctx, int kind, int x, int y, int button);
    int (*cursorIsCross)(void* ctx, int x, int y);
    /* A key press: key is the Windows virtual-key code the form takes
     * (letters, digits and the codes in gui.h), modifiers RID_KEY_*.
     * Returns 1 when the form took the key. */
    int (*key)(void* ctx, int key, int modifiers);
    /* Stores in *due the module clock's time of the next timer tick; 0 when none runs. */
    int (*nextTimerDue)(void* ctx, unsigned long long* due);
    void (*fireTimers)(void* ctx, unsigned long long now);
    void (*close)(void* ctx);
    int (*closed)(void* ctx);
} RidWindowHost;

/* A window pixel as a client pixel: rounded down, also at negative positions. */
static inline int rid_client_pixel(int windowPixel, int scale) {
    return windowPixel >= 0 ? windowPixel / scale : -((-windowPixel + scale - 1) / scale);
}

typedef struct RidWindowModule {
    int version;
    /* A millisecond clock that never goes back. */
    unsigned long long (*now)(void);
    /* filter is "name|pattern|..."; presetName is a bare file name offered in
     * initialDir. Writes the chosen path, NUL-terminated,
     * into out; returns 1 when chosen, 0 when cancelled or it does not fit. */
    int (*runDialog)(int save, const char* filter, const char* initialDir, const char* presetName, char* out,
                     int outSize);
    void (*showError)(const char* message);
    /* A box titled `title` with the UTF-8 text and OK, over the window. */
    void (*showMessage)(const char* title, const char* message);
    /* Shows the window and returns once the author has closed it. */
    void (*run)(const RidWindowHost* host);
} RidWindowModule;

typedef const RidWindowModule* (*RidWindowModuleEntry)(void);
#define RID_WINDOW_MODULE_ENTRY "ridtoolWindowModule"

#ifdef __cplusplus
}
#endif

#endif
