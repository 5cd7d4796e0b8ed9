/*
 * zelvo.h - the public interface of Zelvo (libzelvo.so), a media-playback
 * library built on GStreamer for Linux desktops (X11 / XWayland).
 *
 * This header is the whole contract between the library and its hosts.
 * It is plain C11, usable from C++, and declares 72 exported functions
 * (Zelvo_StreamFree and Zelvo_CaptureFree are one function under two names).
 *
 * Build note: exports of subsystems that are not yet built may be absent
 * from a given build of libzelvo.so; a host that calls one of them then
 * fails to link (or to load, when it binds lazily).
 *
 * ------------------------------------------------------------------------
 * Channels
 * ------------------------------------------------------------------------
 * Every opened medium (file, DVD, memory block, caller stream, caller-fed
 * frames, capture devices) is a channel: one GStreamer pipeline with its
 * video renderer, audio output and the library's own elements. Callers
 * know a channel only by its ChannelHandle. Handles are issued from a
 * process-wide counter: the first channel of a process gets 132457, each
 * later one the next number, and no value is issued twice in a process
 * (also not across Zelvo_Free / Zelvo_Init). 0 means "no channel" and is
 * the failure result of every creating function.
 *
 * ------------------------------------------------------------------------
 * Threading model
 * ------------------------------------------------------------------------
 * Any export may be called from any thread of the host. A channel's graph
 * events, looping at end of stream and every ZelvoSyncProc call run on the
 * thread-default GLib main context of the thread that created the channel
 * (else on the global default context), inside that context's loop, never
 * on a streaming thread: the creating thread must iterate its context (a
 * Qt application does so in its event loop on Linux; any other host runs a
 * GMainLoop or calls g_main_context_iteration). Where a function below says
 * "Library thread", any host thread may call it; the note marks calls that
 * may block.
 *
 * Calls on one channel are serialised: while one thread is inside a
 * function for a handle, other threads' calls for the same handle wait for
 * it. The same thread may nest calls (a ZelvoSyncProc may call functions
 * for its own channel). A channel stays alive while a call uses it:
 * Zelvo_StreamFree (and Zelvo_Free) make the handle unknown at once, so
 * calls that start afterwards fail with ZELVO_ERROR_HANDLE, then wait for
 * the calls already inside to return before the channel is torn down. A
 * ZelvoSyncProc may free its own channel: the call returns 1 and the
 * channel goes once the callback has returned, with no further callback.
 * Calls on different channels run in parallel. Zelvo_Init and Zelvo_Free
 * are serialised with each other. The last error code and the
 * configuration options are process-wide values any thread may read or
 * store; with several threads the last error code may come from another
 * thread's call.
 *
 * GStreamer streaming threads run the library's own elements, and with them
 * these callbacks: the DSP sample callbacks (ZelvoDspProc), the frame
 * processing callbacks (DvpCallback), the callback renderer's OnFrame, the
 * custom source's fill and seek callbacks and the read and seek callbacks
 * of ZelvoFileProcs. Such a callback must return quickly and must not call
 * functions for its own channel (they would wait for the call that made
 * the streaming thread wait: a stop, a seek, a free).
 *
 * ------------------------------------------------------------------------
 * Error model
 * ------------------------------------------------------------------------
 * Results are handles, 1/0 success flags, counts, floats or doubles, as
 * each function says. Failure detail is one process-wide last error code
 * (not per thread), read with Zelvo_ErrorGetCode, which does not clear it.
 * A function stores a code only on the paths its comment names; every other
 * path, successful ones included, leaves the previous code in place.
 * Every function that takes a ChannelHandle first looks it up: before
 * Zelvo_Init (or after Zelvo_Free) it stores ZELVO_ERROR_INIT, for an
 * unknown handle ZELVO_ERROR_HANDLE, and returns its empty value (0, 0.0,
 * NULL or nothing) at once. These lookup codes are not repeated below.
 *
 * ------------------------------------------------------------------------
 * Text
 * ------------------------------------------------------------------------
 * Every function that takes text also takes a flags word. Text arguments
 * are declared `const void *`:
 *  - normally they are null-terminated UTF-8 (`const char *`);
 *  - when the flags carry ZELVO_UNICODE (bit 31) they are null-terminated
 *    UTF-16 in host byte order (`const uint16_t *`, one unit per element).
 * Names are limited to 259 UTF-16 units; longer text is not supported.
 * Text handed back by the library (filter, stream and device names) is
 * always null-terminated UTF-8 (`const char *`), owned by the library.
 *
 * ------------------------------------------------------------------------
 * Bitmaps
 * ------------------------------------------------------------------------
 * A "bitmap" is one malloc'd block holding a ZelvoBitmapInfoHeader
 * (40 bytes, biSize = 40) directly followed by the pixel array: a packed
 * device-independent bitmap without colour table. A bitmap returned by the
 * library belongs to the caller, who releases it with free(). Where a
 * bitmap is handed in (the overlay's device context), it is a pointer to
 * such a block. As in any DIB, a positive biHeight means the bottom row
 * comes first and a negative one that the top row comes first.
 *
 * ------------------------------------------------------------------------
 * Windows
 * ------------------------------------------------------------------------
 * A window handle (ZelvoWindow) is an X11 window id; 0 means none.
 *
 * ------------------------------------------------------------------------
 * The pipeline
 * ------------------------------------------------------------------------
 * Zelvo_GetGraph returns the channel's GstPipeline *, borrowed (no
 * reference is added) and valid until the channel is freed.
 */
#ifndef ZELVO_H
#define ZELVO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks every exported function; the library is built with hidden
 * visibility and exports only what carries this mark. */
#define ZELVO_API __attribute__((visibility("default")))

/* ======================================================================
 * Basic types
 * ====================================================================== */

/* Handle of a channel. 0 = no channel. */
typedef uint32_t ChannelHandle;

/* An X11 window id. 0 = no window. */
typedef uintptr_t ZelvoWindow;

/* Colours are uint32_t values laid out 0x00BBGGRR (red in the low byte). */

/* A 128-bit class or media-type identifier, in the usual GUID layout
 * (Data1..Data3 in host byte order, Data4 as bytes). 16 bytes. */
typedef struct ZelvoGuid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} ZelvoGuid;

/* A rectangle in pixels. right and bottom are exclusive. 16 bytes. */
typedef struct ZelvoRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} ZelvoRect;

/* A rectangle relative to the video picture, each value 0.0 to 1.0
 * (0,0 is the top-left corner, 1,1 the bottom-right). 16 bytes. */
typedef struct ZelvoNormalizedRect {
  float left;
  float top;
  float right;
  float bottom;
} ZelvoNormalizedRect;

/* The 40-byte header of a device-independent bitmap (the Windows
 * BITMAPINFOHEADER layout). Leads every bitmap block (see the top of this
 * file) and describes video formats handed to callbacks. */
typedef struct ZelvoBitmapInfoHeader {
  uint32_t biSize;         /* bytes of this header: 40 */
  int32_t biWidth;         /* pixels */
  int32_t biHeight;        /* pixels; negative = top row first */
  uint16_t biPlanes;       /* always 1 */
  uint16_t biBitCount;     /* bits per pixel */
  uint32_t biCompression;  /* 0 = uncompressed RGB, else a FOURCC */
  uint32_t biSizeImage;    /* bytes of the pixel array (may be 0 for RGB) */
  int32_t biXPelsPerMeter; /* horizontal resolution, pixels per metre */
  int32_t biYPelsPerMeter; /* vertical resolution, pixels per metre */
  uint32_t biClrUsed;      /* colour table entries; 0 here */
  uint32_t biClrImportant; /* 0 */
} ZelvoBitmapInfoHeader;

/* An audio format (the Windows WAVEFORMATEX layout): exactly 18 bytes,
 * byte-packed, so that cbSize bytes of format-dependent data can follow
 * directly at offset 18. */
typedef struct __attribute__((packed)) ZelvoWaveFormatEx {
  uint16_t wFormatTag;      /* 1 = integer PCM, 3 = IEEE float, other tags = compressed */
  uint16_t nChannels;       /* channels */
  uint32_t nSamplesPerSec;  /* sample rate, hertz */
  uint32_t nAvgBytesPerSec; /* bytes per second */
  uint16_t nBlockAlign;     /* bytes per frame (all channels) */
  uint16_t wBitsPerSample;  /* bits per sample of one channel */
  uint16_t cbSize;          /* bytes of extra data following this record */
} ZelvoWaveFormatEx;

/* A video format (the Windows VIDEOINFOHEADER layout). 88 bytes. */
typedef struct ZelvoVideoInfoHeader {
  ZelvoRect rcSource;              /* part of the picture to use; all 0 = whole */
  ZelvoRect rcTarget;              /* destination part; all 0 = whole */
  uint32_t dwBitRate;              /* bits per second, 0 if unknown */
  uint32_t dwBitErrorRate;         /* bit errors per second, 0 if unknown */
  int64_t AvgTimePerFrame;         /* frame duration, 100-ns units */
  ZelvoBitmapInfoHeader bmiHeader; /* picture size and pixel format */
} ZelvoVideoInfoHeader;

/* ======================================================================
 * Library frame: initialisation, version, errors, configuration
 * ====================================================================== */

/* Version number returned by Zelvo_GetVersion: 1.2.2. */
#define ZELVO_VERSION 0x00010202u

/* Error codes read with Zelvo_ErrorGetCode. Codes 5, 10 and 12 are never
 * stored. */
#define ZELVO_OK 0u           /* explicitly stored by the success paths that say so */
#define ZELVO_ERROR_HANDLE 1u /* the handle names no live channel */
#define ZELVO_ERROR_DIRECTSHOW                                                       \
  2u                        /* a media-framework step failed (filter listing, device \
                               monitor, rate without seeking, page index too large) */
#define ZELVO_ERROR_INIT 3u /* called before Zelvo_Init or after Zelvo_Free */
#define ZELVO_ERROR_POSITION                                                         \
  4u                           /* position, length or seek not possible (no seeking, \
                                  or frames asked while the frame rate is unknown) */
#define ZELVO_ERROR_WINDOW 6u  /* a video window id was not found */
#define ZELVO_ERROR_NOAUDIO 7u /* volume or balance on an output without volume control */
#define ZELVO_ERROR_NOVIDEO 8u /* no video renderer, or one that is not ready */
#define ZELVO_ERROR_CREATE 9u  /* the channel object could not be allocated */
#define ZELVO_ERROR_PARAM 11u  /* unknown attribute or device kind, missing output record */
#define ZELVO_ERROR_COM 13u    /* Zelvo_Init could not initialise the media framework */

/*
 * Initialises the library on the calling thread, which becomes the library
 * thread (see the top of this file). Initialises GStreamer and registers
 * the library's own elements. If the library is already initialised it
 * returns 1 at once and changes nothing, not even the default owner window.
 * Otherwise, on success it stores ZELVO_OK; when GStreamer cannot be
 * initialised it stores ZELVO_ERROR_COM and the library stays
 * uninitialised. In both of these cases it then records the default owner
 * window: `owner`, or when that is 0 the window active at that moment (0
 * when there is none).
 * Returns 1 when the library is initialised, 0 when not. Blocks while
 * GStreamer loads its plug-in registry (can take seconds on a first run).
 */
ZELVO_API uint32_t Zelvo_Init(ZelvoWindow owner);

/*
 * Tears down every channel that is still open (their close callbacks run
 * during this call, on this thread), unloads every plug-in and marks the
 * library uninitialised. Handles issued before are unknown afterwards.
 * Configuration values, the default owner window and the handle counter
 * are kept for a later Zelvo_Init.
 * Returns 1 and stores ZELVO_OK; before Zelvo_Init (or a second time) it
 * stores ZELVO_ERROR_INIT and returns 0. Any thread; waits for calls
 * under way on other threads, then blocks until every pipeline has stopped.
 */
ZELVO_API uint32_t Zelvo_Free(void);

/*
 * Returns ZELVO_VERSION (0x00010202), initialised or not. Any thread.
 */
ZELVO_API uint32_t Zelvo_GetVersion(void);

/*
 * Returns the last error code stored by any function in the process,
 * without clearing it. Any thread; the value is process-wide.
 */
ZELVO_API uint32_t Zelvo_ErrorGetCode(void);

/* Configuration options of Zelvo_SetConfig / Zelvo_GetConfig. They affect
 * channels (and callbacks) created afterwards only. */

/* Video renderer kind of new channels, default 1. Setting 0 stores 1, any
 * value above 6 stores 2. The library itself changes it: to 7 when an
 * own-renderer channel is created, to 1 when a renderer of kind 2 or more
 * cannot be created (e.g. OpenGL demanded by ZELVO_OPENGL=1 and missing). */
#define ZELVO_CONFIG_VIDEO_RENDERER 0x1000u
/* Default owner window (set by Zelvo_Init too); passed and read as 32 bits. */
#define ZELVO_CONFIG_OWNER_WINDOW 0x1001u
/* Input streams of the video mixer of renderer kinds 1..4: 1..15,
 * default 1; 0 stores 1, above 15 stores 15. */
#define ZELVO_CONFIG_VMR_STREAMS 0x1002u
/* Audio output device: a 1-based position in the list of
 * Zelvo_GetAudioRenderers, or ZELVO_AUDIO_DEFAULT_DEVICE (the default). */
#define ZELVO_CONFIG_AUDIO_DEVICE 0x1004u
/* 1: sample callbacks registered afterwards get 32-bit float samples;
 * 0 (default): the channel's own sample format. Non-zero stores 1. */
#define ZELVO_CONFIG_FLOAT_DSP 0x1005u

/* Value of ZELVO_CONFIG_AUDIO_DEVICE meaning "the system's default output". */
#define ZELVO_AUDIO_DEFAULT_DEVICE 5171u

/* Video renderer kinds (values of ZELVO_CONFIG_VIDEO_RENDERER). The names
 * keep the renderer classes of the library. Kinds 1 and 3 draw through the
 * X11 software path (one conversion and scaling step to the size on
 * screen). Kinds 2, 4 and 5 draw through OpenGL only where OpenGL helps:
 * when the OpenGL implementation is a software rasteriser (Mesa's
 * llvmpipe, softpipe or swrast, told by its GL_RENDERER string, read once
 * per process) or no OpenGL context can be made, they draw through the
 * X11 software path instead, keeping everything else they do (names,
 * placement, colour controls, mixer). The environment variable
 * ZELVO_OPENGL, read whenever a renderer is made, forces the choice: "0"
 * never uses OpenGL, "1" always does, and then a kind that cannot make an
 * OpenGL context is not created and the channel falls back to kind 1.
 * Kinds 1 and 2 draw into a child window of their owner; 3, 4 and 5 draw
 * into the caller's window keeping the aspect ratio. Kinds 1..4 have a
 * mixer (per-stream opacity, placement); 2, 4 and 5 have colour controls. */
#define ZELVO_RENDERER_VMR7_WINDOWED 1u   /* "VMR7 Window Mode" */
#define ZELVO_RENDERER_VMR9_WINDOWED 2u   /* "VMR9 Window Mode" */
#define ZELVO_RENDERER_VMR7_WINDOWLESS 3u /* "VMR7 Windowless" */
#define ZELVO_RENDERER_VMR9_WINDOWLESS 4u /* "VMR9 Windowless" */
#define ZELVO_RENDERER_EVR 5u             /* "EVR" */
#define ZELVO_RENDERER_NULL 6u            /* "NULL Video Renderer": paces, shows nothing */
#define ZELVO_RENDERER_CALLBACK                           \
  7u /* "Video Renderer": frames to OwnRendererCallbacks; \
        set only by Zelvo_StreamCreateOwnRenderer */

/*
 * Sets a configuration option (ZELVO_CONFIG_*), clamping the value as each
 * option says. Unknown options (0x1003 included) are ignored. Needs no
 * initialisation and stores no error code. Any time, from the library
 * thread; not synchronised with channel creation on other threads.
 */
ZELVO_API void Zelvo_SetConfig(uint32_t option, uint32_t value);

/*
 * Returns the stored value of a configuration option; 0 for an unknown
 * option. Needs no initialisation and stores no error code.
 */
ZELVO_API uint32_t Zelvo_GetConfig(uint32_t option);

/*
 * Frees a channel: stops its pipeline if it runs, tears it down with every
 * window, effect and callback registration, calls the channel's close
 * callbacks (OwnRendererCallbacks.OnClose, ZelvoFileProcs.close,
 * ZelvoCustomStream.close) and forgets the handle.
 * Returns 1 when freed. Handle 0, an unknown handle, a second free or a
 * call before Zelvo_Init store ZELVO_ERROR_HANDLE and return 0.
 * Any thread; waits for the calls on this channel under way on other
 * threads, then blocks until the pipeline has shut down. From the
 * channel's own ZelvoSyncProc the channel goes once the callback returns;
 * never call it from a streaming-thread callback of the same channel.
 */
ZELVO_API uint32_t Zelvo_StreamFree(ChannelHandle handle);

/*
 * The same function as Zelvo_StreamFree under a second name, for capture
 * channels.
 */
ZELVO_API uint32_t Zelvo_CaptureFree(ChannelHandle handle);

/* ======================================================================
 * Channel creation
 * ====================================================================== */

/* Creation flags (the flags argument of the creating functions; other bits
 * are ignored). */
#define ZELVO_UNICODE 0x80000000u /* text arguments are UTF-16 */
#define ZELVO_LOOP 0x08000000u    /* at end of stream seek to 0 and play on */
#define ZELVO_DECODE                                      \
  0x00200000u /* decode channel: audio goes to the caller \
                 (Zelvo_ChannelGetData), not to a device */
#define ZELVO_NO_AUDIO_EFFECTS                          \
  0x00080000u /* no effects element: no effects, sample \
                 callbacks, level or history data */
#define ZELVO_VIDEO_PROCESSING                               \
  0x00020000u /* insert the video processor for DvpCallback; \
                 own-renderer channels always have it */

/*
 * Common behaviour of the eight creating functions:
 *  - before Zelvo_Init: stores ZELVO_ERROR_INIT, returns 0;
 *  - owner 0 means the default owner window (ZELVO_CONFIG_OWNER_WINDOW);
 *  - allocation failure: stores ZELVO_ERROR_CREATE, returns 0;
 *  - a medium that cannot be built: the partly built channel is torn down
 *    and 0 is returned without a code of the creating function's own;
 *    a failed creation does not use up a handle;
 *  - success: the new channel is stopped (ZELVO_STATE_STOPPED) and its
 *    handle is returned.
 * All run on the library thread and block while the pipeline is built and
 * prerolled (typefinding, decoder negotiation): from milliseconds to
 * seconds. The channel's graph events go to the calling thread's GLib main
 * context.
 */

/*
 * Opens a media file (a path) by automatic plugging of demuxers and
 * decoders, with the video renderer of the configured kind drawing into
 * `owner`. `reserved` is ignored. `name` follows the text rule (UTF-16 with
 * ZELVO_UNICODE). A NULL name returns 0 without an error code.
 * When the file cannot be opened and a stream plug-in is loaded, the
 * result is whatever the plug-ins' create functions return for the name
 * exactly as passed (a handle of the plug-in's own, unknown to this
 * library's channel functions).
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateFile(const void *name, uintptr_t reserved, ZelvoWindow owner, uint32_t flags);

/* Pixel formats of frames handed to OnFormat/OnFrame and to DvpCallback.
 * Rows come top row first, packed as GStreamer delivers them. */
typedef int32_t VideoFormatCode;
#define ZELVO_VIDEO_FORMAT_RGB24 1 /* 3 bytes per pixel, B G R in memory */
#define ZELVO_VIDEO_FORMAT_RGB32 2 /* 4 bytes per pixel, B G R x in memory */
#define ZELVO_VIDEO_FORMAT_YUYV 3  /* packed 4:2:2, Y0 U Y1 V (same layout as YUY2) */
#define ZELVO_VIDEO_FORMAT_IYUV 4  /* planar 4:2:0, Y then U then V (I420) */
#define ZELVO_VIDEO_FORMAT_YVU9 5  /* planar 4:1:0, Y then V then U */
#define ZELVO_VIDEO_FORMAT_YV12 6  /* planar 4:2:0, Y then V then U */
#define ZELVO_VIDEO_FORMAT_NV12 7  /* Y plane then interleaved U V plane */
#define ZELVO_VIDEO_FORMAT_UYVY 8  /* packed 4:2:2, U Y0 V Y1 */
#define ZELVO_VIDEO_FORMAT_YUY2 9  /* packed 4:2:2, Y0 U Y1 V */

/*
 * The caller's callback renderer (renderer kind 7). All three members must
 * be non-NULL, or the renderer refuses every format and the channel has no
 * video. The record is not copied: it must stay valid until the channel is
 * freed. `user` is the value given to Zelvo_StreamCreateOwnRenderer.
 */
typedef struct OwnRendererCallbacks {
  /* Called once when the renderer is destroyed (normally inside
   * Zelvo_StreamFree or Zelvo_Free, on that thread), after the last
   * OnFrame. */
  void (*OnClose)(uintptr_t user);
  /* Called for every frame at its presentation time, on a streaming
   * thread. `frame` points to `length` bytes of the frame in the accepted
   * format, neither copied nor converted, valid only during the call.
   * Must return quickly: the pipeline waits for it. */
  void (*OnFrame)(const void *frame, int32_t length, uintptr_t user);
  /* Called for every format offered while the pipeline is built or
   * renegotiated (on the thread doing so). `header` describes the
   * frames (valid during the call), `format` is a VideoFormatCode,
   * `width`/`height` in pixels. Return non-zero to accept. */
  int32_t (*OnFormat)(const ZelvoBitmapInfoHeader *header, VideoFormatCode format, int32_t width, int32_t height,
                      uintptr_t user);
} OwnRendererCallbacks;

/*
 * Opens a media file whose decoded video frames go to the caller's
 * callbacks instead of a window (renderer kind 7, always with the video
 * processor, i.e. ZELVO_VIDEO_PROCESSING added to `flags`). Sets the
 * library-wide renderer kind to 7, so later channels get the callback
 * renderer too until Zelvo_SetConfig changes it. The channel's owner is
 * the default owner window. A NULL name returns 0 without an error code.
 * The stream plug-in fallback of Zelvo_StreamCreateFile applies.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateOwnRenderer(const void *name, const OwnRendererCallbacks *callbacks,
                                                      uintptr_t user, uint32_t flags);

/*
 * Opens `name` with a chosen source element: `clsid` is the class id as
 * text in registry form with braces ("{XXXXXXXX-XXXX-XXXX-XXXX-
 * XXXXXXXXXXXX}"), naming one of the library's classes or an installed
 * GStreamer element factory under the id the library's class registry
 * gives it. The element is added as "Zelvo Source Filter", must accept a
 * location, and every output it offers is rendered; the channel is built
 * when at least one output renders. Both texts follow the text rule; a
 * NULL name with ZELVO_UNICODE returns 0 without an error code.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateFilter(const void *name, const void *clsid, ZelvoWindow owner,
                                                 uint32_t flags);

/*
 * Opens a DVD-Video disc or folder through the DVD source. `path` (text
 * rule) names the VIDEO_TS folder or a file in it, or a device; NULL lets
 * the source find a disc. Fails when no output of the DVD source renders.
 * Use Zelvo_DVDGetProperty, Zelvo_DVDSetProperty and Zelvo_DVDChannelMenu
 * on the result.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateDVD(const void *path, ZelvoWindow owner, uint32_t flags);

/*
 * Opens a complete media file held in the caller's memory: `length` bytes
 * at `data` (read as a signed 64-bit count). The block is not copied and
 * must stay valid and unchanged until the channel is freed. A NULL pointer
 * or a length of 0 (or above INT64_MAX) returns 0. No stream plug-in is
 * asked on failure.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateFileMem(const void *data, uintptr_t length, ZelvoWindow owner,
                                                  uint32_t flags);

/*
 * The caller's byte-stream callbacks for Zelvo_StreamCreateFileUser.
 * The record is not copied; it and everything it reaches must stay valid
 * until the channel is freed. `user` is the value given at creation.
 * read and seek run on the library's reader thread (not the caller's),
 * serialised by the stream's lock.
 */
typedef struct ZelvoFileProcs {
  /* Called once when the channel is freed, on the freeing thread. May be
   * NULL. */
  void (*close)(uintptr_t user);
  /* Total size of the media in bytes. Called once, during creation, on
   * the creating thread. Required. */
  uint64_t (*length)(uintptr_t user);
  /* Copy up to `length` bytes from the current position into `buffer`;
   * return the number copied (0..length). A short count is passed on as
   * a short read. Required. */
  uint32_t (*read)(void *buffer, uint32_t length, uintptr_t user);
  /* Move the current position to `offset` bytes; non-zero on success.
   * Required. */
  int32_t (*seek)(uint64_t offset, uintptr_t user);
} ZelvoFileProcs;

/*
 * Opens a media file the caller serves through `procs` (note the argument
 * order: flags first). The length callback is asked once, now. A NULL
 * `procs` returns 0. No stream plug-in is asked on failure.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateFileUser(uint32_t flags, ZelvoWindow owner, const ZelvoFileProcs *procs,
                                                   uintptr_t user);

/* ZelvoCustomStream.format_kind for audio; any other value means video. */
#define ZELVO_CUSTOM_AUDIO 18u
/* Result of ZelvoCustomStream.fill meaning "end of the media". */
#define ZELVO_CUSTOM_END 0x80000000u

/*
 * The caller's description of a custom source (Zelvo_StreamCreateCustom):
 * buffers of one elementary stream, audio or video, produced by `fill`.
 * 72 bytes. The record and its format are not copied: both must stay valid
 * until the channel is freed.
 */
typedef struct ZelvoCustomStream {
  /* ZELVO_CUSTOM_AUDIO: `format` is a ZelvoWaveFormatEx; any other
   * value: `format` is a ZelvoVideoInfoHeader. */
  uint32_t format_kind;
  uint32_t reserved;
  const void *format;
  /* Media subtype of the buffers, e.g. the FOURCC form
   * {XXXXXXXX-0000-0010-8000-00AA00389B71} or an audio format tag as
   * {0000TTTT-0000-0010-8000-00AA00389B71}. */
  ZelvoGuid subtype;
  /* Called once when the source is destroyed, on the freeing thread.
   * May be NULL. */
  void (*close)(uintptr_t user);
  /* Length of the media in 100-ns units; asked once at creation on the
   * creating thread. May be NULL (length 0). */
  int64_t (*duration)(uintptr_t user);
  /* Fill `buffer` (`size` bytes) with the data at media position
   * `position` (100-ns units); return the bytes written (at most size)
   * or ZELVO_CUSTOM_END. Runs on the source's streaming thread. May be
   * NULL (buffers are then zero-filled). */
  uint32_t (*fill)(void *buffer, uint32_t size, int64_t position, uintptr_t user);
  /* Tells the caller the source restarts at `start` (100-ns units) after
   * a seek or rate change. Runs on the streaming or the seeking thread.
   * May be NULL. */
  void (*seek)(int64_t start, uintptr_t user);
  /* Passed to every callback. */
  uintptr_t user;
} ZelvoCustomStream;

/*
 * Opens a channel over buffers the caller produces (see ZelvoCustomStream).
 * Compressed audio buffers are stamped from nAvgBytesPerSec, PCM and float
 * buffers from their layout (wBitsPerSample / 8 x nChannels x
 * nSamplesPerSec bytes a second), video buffers from AvgTimePerFrame.
 * Fails when the stream cannot be rendered (e.g. no decoder accepts the
 * subtype) or its format or subtype is not one the library knows.
 */
ZELVO_API ChannelHandle Zelvo_StreamCreateCustom(const ZelvoCustomStream *source, ZelvoWindow owner, uint32_t flags);

/*
 * Opens a capture channel previewing audio capture device `audio_device`
 * and/or video capture device `video_device` (1-based positions in the
 * lists of Zelvo_CaptureGetDevices; 0 = none). The video preview goes
 * through a tee into the video renderer, which draws into the default
 * owner window; extra windows can be added at once. `unused1`/`unused2`
 * are ignored. Both devices 0 returns 0 without an error code; fails when
 * neither device could be added (no such device, or it cannot be opened).
 * Free with Zelvo_CaptureFree.
 * The channel is live and created stopped: the devices deliver only while
 * it plays (Zelvo_ChannelPlay starts the preview at once, nothing is
 * prerolled, a stopped preview shows its last frame). It has no length
 * (Zelvo_ChannelGetLength gives 0.0), its position is the time it has
 * played (stopped time not counted), and it cannot seek
 * (Zelvo_ChannelSetPosition stores ZELVO_ERROR_POSITION and returns 0).
 * The video size and frame rate are known once the preview has played.
 * Library thread; blocks while the devices are opened.
 */
ZELVO_API ChannelHandle Zelvo_CaptureCreate(uint32_t audio_device, uint32_t video_device, int32_t unused1,
                                            int32_t unused2, uint32_t flags);

/* ======================================================================
 * Playback and timeline
 * ====================================================================== */

/* Channel states (Zelvo_ChannelGetState). The state is the library's own
 * record: it changes only through play, pause and stop, never because the
 * medium ended. */
#define ZELVO_STATE_NONE 0u /* no pipeline (torn down) */
#define ZELVO_STATE_PLAYING 1u
#define ZELVO_STATE_PAUSED 2u
#define ZELVO_STATE_STOPPED 3u /* the state after every creation */

/* Position and length modes. */
#define ZELVO_POS_SECONDS 0      /* seconds */
#define ZELVO_POS_FRAMES 1       /* video frames at the renderer's frame rate */
#define ZELVO_POS_MILLISECONDS 2 /* milliseconds */
#define ZELVO_POS_REFTIME 3      /* 100-ns units */

/*
 * Starts or resumes playback of a stopped or paused channel. Stores
 * ZELVO_OK. Returns 1 when the pipeline runs (or the channel has no
 * control to run), 0 when it failed or the channel already plays or has no
 * pipeline; the state is unchanged then. A stopped channel continues from
 * where it stopped unless the caller seeks. Library thread; may block
 * briefly for the state change.
 */
ZELVO_API uint32_t Zelvo_ChannelPlay(ChannelHandle handle);

/*
 * Pauses a playing channel. Stores ZELVO_OK. Returns 1 when paused (or no
 * control), 0 when it failed or the channel is not playing. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelPause(ChannelHandle handle);

/*
 * Stops a playing or paused channel; the position is kept. Stores
 * ZELVO_OK. Returns 1 when stopped (or no control), 0 when it failed or
 * the channel is already stopped. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelStop(ChannelHandle handle);

/*
 * Returns the channel's state (ZELVO_STATE_*); 0 on lookup failure. After
 * the end of the medium a playing channel stays ZELVO_STATE_PLAYING.
 */
ZELVO_API uint32_t Zelvo_ChannelGetState(ChannelHandle handle);

/*
 * Returns the length of the medium (for a DVD: of the current title) in
 * `mode` units, with fraction. Any mode above 3 gives 100-ns units too.
 * 0.0 without a pipeline or without seeking (no code stored). Frames while
 * the frame rate is not known: stores ZELVO_ERROR_POSITION, returns 0.0.
 * Library thread.
 */
ZELVO_API double Zelvo_ChannelGetLength(ChannelHandle handle, int32_t mode);

/*
 * Returns the current position in whole `mode` units (truncated; for a DVD
 * the last time the disc announced, whole seconds). A mode above 3 gives
 * 0.0. 0.0 without a pipeline or without seeking (no code stored). Frames
 * while the frame rate is not known: stores ZELVO_ERROR_POSITION.
 * Library thread.
 */
ZELVO_API double Zelvo_ChannelGetPosition(ChannelHandle handle, int32_t mode);

/*
 * Seeks to `position` in `mode` units, truncated toward zero to a whole
 * unit first (12.7 seconds seeks to 12 s). The state does not change: a
 * playing channel plays on from there, a paused one stays paused. Returns
 * 1 when the seek was accepted, 0 otherwise. Without seeking, or frames
 * without a ready renderer and frame rate: stores ZELVO_ERROR_POSITION.
 * Library thread; blocks until the flushing seek is done.
 */
ZELVO_API uint32_t Zelvo_ChannelSetPosition(ChannelHandle handle, double position, int32_t mode);

/*
 * As Zelvo_ChannelSetPosition with a whole number of `mode` units (for
 * hosts without doubles).
 */
ZELVO_API uint32_t Zelvo_ChannelSetPositionVB(ChannelHandle handle, int64_t position, int32_t mode);

/*
 * Renders a further file into the channel's pipeline, in whatever state it
 * has (only ZELVO_UNICODE of `flags` is read). No library element is added
 * for it. Returns 1 when rendered, 0 otherwise (the channel goes on as
 * before). Stores no code of its own. Library thread; blocks.
 */
ZELVO_API uint32_t Zelvo_ChannelAddFile(ChannelHandle handle, const void *name, uint32_t flags);

/* Sync types: the `type` argument of ZelvoSyncProc. */
#define ZELVO_SYNC_END                                                                \
  1u                              /* the medium played to its end, or playback failed \
                                     under the channel (sound server lost, file cut   \
                                     short: once, no loop seek); data 0 */
#define ZELVO_SYNC_DVD_CHAPTER 2u /* data: the new chapter number */
#define ZELVO_SYNC_DVD_TITLE 3u   /* data: the new title number (it plays from its start) */
#define ZELVO_SYNC_DVD_ERROR 4u   /* data 0 */
#define ZELVO_SYNC_REPAINT                                                           \
  5u                             /* a window showing a paused or stopped picture was \
                                    exposed (uncovered, mapped again); the library   \
                                    has drawn the picture again itself, so a host    \
                                    needs to do nothing; data 0 */
#define ZELVO_SYNC_VIDEO_SIZE 6u /* data: native width in bits 0-15, height in 16-31 */

/* Width and height carried by a ZELVO_SYNC_VIDEO_SIZE data value. */
#define ZELVO_SYNC_VIDEO_WIDTH(data) ((uint32_t)(data)&0xFFFFu)
#define ZELVO_SYNC_VIDEO_HEIGHT(data) (((uint32_t)(data) >> 16) & 0xFFFFu)

/*
 * The caller's event callback. Runs on the thread that created the
 * channel, inside its GLib main loop, one event at a time; with
 * ZELVO_LOOP the seek back to 0 happens after it returns on
 * ZELVO_SYNC_END. It may free its own channel (Zelvo_StreamFree returns 1;
 * the channel goes when the callback returns, and no callback and no loop
 * seek follow). `user` is the value given to Zelvo_ChannelCallBackSync.
 */
typedef void (*ZelvoSyncProc)(ChannelHandle handle, uint32_t type, uint32_t data, uintptr_t user);

/*
 * Sets (or, with proc NULL, removes) the channel's event callback; a later
 * call replaces both proc and user. Returns 1. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelCallBackSync(ChannelHandle handle, ZelvoSyncProc proc, uintptr_t user);

/* ======================================================================
 * Stream selection
 * ====================================================================== */

/* Kinds of alternative streams (ZelvoStreamInfo.kind). */
#define ZELVO_STREAM_UNKNOWN 0u /* no media type known */
#define ZELVO_STREAM_VIDEO 1u
#define ZELVO_STREAM_AUDIO 2u
#define ZELVO_STREAM_OTHER 3u /* subtitles and anything else */

/* One alternative stream of the medium (audio language, subtitle track,
 * video angle), filled by Zelvo_ChannelGetStream. 24 bytes. */
typedef struct ZelvoStreamInfo {
  uint32_t kind;     /* ZELVO_STREAM_* */
  uint32_t reserved; /* not written */
  const char *name;  /* UTF-8, at most 259 bytes, owned by the library; written
                        only when the stream has a name; valid until the next
                        stream query on the same channel */
  uint32_t index;    /* the index asked for */
  uint32_t enabled;  /* 1 when the stream is selected, else 0 */
} ZelvoStreamInfo;

/* Called once per stream by Zelvo_ChannelEnumerateStreams, on the calling
 * thread, with the values of one ZelvoStreamInfo; `name` is valid only
 * during the call. */
typedef void (*ZelvoStreamProc)(uint32_t kind, const char *name, uint32_t index, uint32_t enabled, uintptr_t user);

/*
 * Stream selection is offered for files opened by name (Zelvo_StreamCreateFile
 * and own-renderer channels) that carry alternatives: more than one video
 * or audio stream, or subtitle streams. Every stream of such a file is
 * listed, in the file's order; per kind, the stream the file marks as
 * default plays (else its first video and audio stream; subtitles only when
 * marked). Only the playing audio and video streams are decoded. A
 * selected subtitle stream is drawn on the picture by every renderer kind,
 * from its next cue on.
 *
 * Returns the number of alternative streams the channel's source offers;
 * 0 when it offers no stream selection (a file with one stream per kind,
 * DVD, capture, memory and custom-source channels). Stores no code of its
 * own. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelStreamsCount(ChannelHandle handle);

/*
 * Fills `info` with stream `index` (from 0). Returns 1 when the selector
 * was asked (also when that index could not be described: the record is
 * then left untouched and the problem reported to the user), 0 when `info`
 * is NULL or there is no stream selection. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelGetStream(ChannelHandle handle, uint32_t index, ZelvoStreamInfo *info);

/*
 * Calls `proc` once per stream, index from 0, synchronously. Returns the
 * number of calls made; 0 when proc is NULL. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelEnumerateStreams(ChannelHandle handle, ZelvoStreamProc proc, uintptr_t user);

/*
 * Selects stream `index`; the other streams of its kind are deselected.
 * Takes effect while playing, without a restart, keeping the position.
 * Returns 1 when done, 0 for an index not below the count or when there is
 * no stream selection. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelEnableStream(ChannelHandle handle, uint32_t index);

/* ======================================================================
 * Filters, attributes and information
 * ====================================================================== */

/* Called once per element of the pipeline by
 * Zelvo_ChannelGetConnectedFilters, on the calling thread. `name` (UTF-8,
 * the element's name) is valid only during the call; `has_pages` is 1 when
 * the element has a setting Zelvo_ShowFilterPropertyPage lets the user
 * change: a property of the element's own classes (not the "name" and
 * "parent" of every GstObject, nor a bin's container properties) that can
 * be written after construction and has a boolean, number, enumeration,
 * flags or string value. An element with an empty name is counted but not
 * reported. */
typedef void (*ZelvoFilterProc)(uintptr_t reserved1, const char *name, uint32_t has_pages, uintptr_t reserved2);

/*
 * Lists the elements of the channel's pipeline (sources, demuxers,
 * decoders, converters, the library's elements, renderers; not queues or
 * other plumbing) from upstream to downstream, calling `proc` for each when
 * it is not NULL. Returns the number of elements and stores ZELVO_OK; when
 * an element cannot be read, stores ZELVO_ERROR_DIRECTSHOW and returns 0
 * (calls already made stand). Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelGetConnectedFilters(ChannelHandle handle, ZelvoFilterProc proc);

/*
 * Shows the settings dialog of the element at position `index` (from 0, in
 * the order of Zelvo_ChannelGetConnectedFilters), modal to `owner`.
 * The dialog lists the element's properties with an editor for each
 * (read-only where a property cannot be changed) and applies what the user
 * changed on OK or Apply. Opens only for an element with has_pages 1, and
 * only when the calling thread runs a Qt Widgets application (QApplication):
 * the library then loads libzelvo_ui_qt.so from its own directory; in any
 * other host nothing opens. `owner` 0, or an id that names no window: the
 * dialog has no owner. Returns when the user closes it; the GLib main
 * context keeps running meanwhile, so sync callbacks may arrive. A negative
 * index or one past the last element stores ZELVO_ERROR_DIRECTSHOW;
 * otherwise stores ZELVO_OK. Library thread.
 */
ZELVO_API void Zelvo_ShowFilterPropertyPage(ChannelHandle handle, int32_t index, ZelvoWindow owner);

/* Channel attributes (Zelvo_ChannelSetAttribute / GetAttribute). */
#define ZELVO_ATTRIB_VOLUME                                                          \
  1                            /* 1..100, truncated; 0 or less mutes (reads back 1); \
                                  100.0 without audio output */
#define ZELVO_ATTRIB_BALANCE 2 /* -100.0 (left) .. 100.0 (right) percent */
#define ZELVO_ATTRIB_RATE 3    /* playback rate of the pipeline, 1.0 = normal */
#define ZELVO_ATTRIB_ALPHA 4   /* opacity of the main video, percent 0..100 */

/*
 * Sets a channel attribute (ZELVO_ATTRIB_*). Volume and balance without
 * volume control store ZELVO_ERROR_NOAUDIO; rate stores ZELVO_OK (or
 * ZELVO_ERROR_DIRECTSHOW without seeking); an unknown attribute stores
 * ZELVO_ERROR_PARAM. Volume and balance values outside their range are
 * held at its ends (NaN counts as 0); a rate the pipeline refuses, 0, or
 * one that is not a finite number leaves the rate as it was. Library
 * thread.
 */
ZELVO_API void Zelvo_ChannelSetAttribute(ChannelHandle handle, int32_t attribute, float value);

/*
 * Reads a channel attribute. Rate stores ZELVO_OK; alpha without video
 * renderer stores ZELVO_ERROR_NOVIDEO and gives 0.0; an unknown attribute
 * stores ZELVO_ERROR_PARAM and gives 0.0. Library thread.
 */
ZELVO_API float Zelvo_ChannelGetAttribute(ChannelHandle handle, int32_t attribute);

/* Video and audio format of a channel, filled by Zelvo_ChannelGetInfo.
 * Video fields are 0 without a video renderer, audio fields 0 without a
 * known audio format. Note the order: height before width. 28 bytes. */
typedef struct ZelvoChannelInfo {
  float frame_rate;     /* frames per second */
  int32_t video_height; /* native height, pixels */
  int32_t video_width;  /* native width, pixels */
  uint32_t audio_channels;
  uint32_t audio_sample_rate; /* hertz */
  uint32_t audio_bits_per_sample;
  uint8_t extensible;  /* 1 when the audio format is an extensible
                          (multichannel) format, else 0 */
  uint8_t reserved[3]; /* zero */
} ZelvoChannelInfo;

/*
 * Fills `info` with the channel's formats. The record is zeroed first, even
 * when the lookup fails. NULL `info` stores ZELVO_ERROR_PARAM; success
 * stores ZELVO_OK. Library thread.
 */
ZELVO_API void Zelvo_ChannelGetInfo(ChannelHandle handle, ZelvoChannelInfo *info);

/*
 * Returns the channel's pipeline as a `GstPipeline *`, or NULL. Borrowed:
 * no reference is added; valid until the channel is freed. The caller may
 * add elements and link pads through it and releases only references it
 * took itself. Library thread.
 */
ZELVO_API void *Zelvo_GetGraph(ChannelHandle handle);

/* ======================================================================
 * Video windows
 * ====================================================================== */

/* Window id of a channel's main video (the window it was created with).
 * Extra windows get ids from 132156 upward, per channel, never reused. */
#define ZELVO_MAIN_WINDOW 0u

/*
 * Shows the channel's video in a further window as well, through a tee in
 * front of the main renderer, with a renderer of the configured kind (not
 * kind 7). A playing or paused channel is stopped while the pipeline
 * changes and then returned to its state. Returns the new window id, or 0
 * when the main renderer is missing or not ready, the renderer kind is 7
 * or the new branch cannot be built (no code of its own). Library thread;
 * blocks while the pipeline is rebuilt.
 */
ZELVO_API uint32_t Zelvo_ChannelAddWindow(ChannelHandle handle, ZelvoWindow window);

/*
 * Removes an extra window and its branch of the pipeline (the tee stays).
 * Returns 1 when removed; id 0 returns 0 without a code; an unknown id
 * stores ZELVO_ERROR_WINDOW and returns 0. The channel returns to its
 * previous state. Library thread; blocks.
 */
ZELVO_API uint32_t Zelvo_ChannelRemoveWindow(ChannelHandle handle, uint32_t window_id);

/*
 * Points the main video (id 0) or an extra window's renderer at `window`,
 * filling its client area. Returns the renderer's status: 0 when applied,
 * non-zero when not (also without a main renderer); an unknown extra id
 * returns 0. Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelSetWindow(ChannelHandle handle, uint32_t window_id, ZelvoWindow window);

/*
 * Places the picture of the main video (id 0) or an extra window inside
 * its window. Renderer kinds 3, 4 and 5 read (left, top, right, bottom) as
 * the destination rectangle in client pixels; kinds 1 and 2 read the third
 * and fourth value as width and height of their child window; kinds 6 and 7
 * ignore them. Returns 0 when applied, non-zero when not; an unknown extra
 * id returns 0. Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelResizeWindow(ChannelHandle handle, uint32_t window_id, int32_t left, int32_t top,
                                            int32_t right, int32_t bottom);

/*
 * Switches the main video to full screen (on != 0) or back, for the
 * renderer kinds that can (1, 2 and 5); others ignore it. Extra windows are
 * not affected. Library thread.
 */
ZELVO_API void Zelvo_ChannelSetFullscreen(ChannelHandle handle, uint32_t on);

/*
 * Asks the main video (id 0) or an extra window to repaint its last frame.
 * `device_context` is passed on to the renderer; this platform's renderers
 * repaint through X11 and do not use it (pass 0). Returns 1 when repainted
 * or nothing to repaint (no renderer, unknown id), 0 when the renderer
 * failed or the lookup failed. Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelRepaint(ChannelHandle handle, uint32_t window_id, uintptr_t device_context);

/*
 * Places mixer input `stream` (0 = first video) of the main renderer inside
 * the output picture, the rectangle in pixels of the native video size
 * (converted to steps of 0.01 of the picture). Renderer kinds 1..4 only.
 * Without a ready main renderer stores ZELVO_ERROR_NOVIDEO and returns 0;
 * otherwise stores ZELVO_OK and returns 1 when applied, 0 when not.
 * Library thread.
 */
ZELVO_API int32_t Zelvo_MIXChannelResize(ChannelHandle handle, uint32_t stream, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom);

/* ======================================================================
 * Frame capture, overlay, colour and opacity
 * ====================================================================== */

/*
 * Returns a copy of the frame the main renderer shows, as a bitmap (see
 * the top of this file): 32 bits per pixel, B G R A in memory, the pixel
 * array exactly as the renderer holds it (top row first, biHeight
 * negative). The caller owns it and releases it with free(). Without a
 * ready main renderer stores ZELVO_ERROR_NOVIDEO and returns NULL;
 * otherwise stores ZELVO_OK, and returns NULL when there is no frame (or
 * renderer kinds 6 and 7). Library thread; blocks for the conversion.
 */
ZELVO_API void *Zelvo_ChannelGetBitmap(ChannelHandle handle);

/* A bitmap blended over the video (Zelvo_ChannelOverlayBMP). 56 bytes. */
typedef struct OverlayBitmap {
  int32_t show;             /* > 0 shows the bitmap as described; 0 or less removes
                               the overlay (harmless when none is shown) */
  ZelvoRect source;         /* part of the bitmap to use, pixels */
  ZelvoNormalizedRect dest; /* where it goes, relative to the picture, 0.0..1.0 */
  float alpha;              /* opacity, 0.0 transparent .. 1.0 opaque */
  uint32_t color_key;       /* 0x00BBGGRR; pixels of this colour are transparent */
  uint32_t reserved;        /* not read */
  const void *bitmap;       /* the "device context": a bitmap block (header + pixels),
                               read during the call only */
} OverlayBitmap;

/*
 * Blends (or removes) an overlay bitmap over the main video and every
 * extra window. Without a ready main renderer stores ZELVO_ERROR_NOVIDEO
 * and returns 0; otherwise stores ZELVO_OK and returns 1 when the main
 * renderer applied it, 0 when not (NULL record, renderer kinds 6 and 7).
 * Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelOverlayBMP(ChannelHandle handle, const OverlayBitmap *overlay);

/* Colour controls (ColorRange.property). */
#define ZELVO_COLOR_BRIGHTNESS 1
#define ZELVO_COLOR_CONTRAST 2
#define ZELVO_COLOR_HUE 4
#define ZELVO_COLOR_SATURATION 8

/* Range of one colour control, filled by Zelvo_ChannelColorRange. The
 * units are those of the renderer; use the range to scale. 20 bytes. */
typedef struct ColorRange {
  float min_value;     /* out */
  float max_value;     /* out */
  float default_value; /* out */
  float step_size;     /* out */
  int32_t property;    /* in: one ZELVO_COLOR_* value */
} ColorRange;

/* All four colour controls, applied together by Zelvo_ChannelSetColors,
 * each within the range Zelvo_ChannelColorRange reports. Note the order:
 * contrast first. 16 bytes. */
typedef struct ColorValues {
  float contrast;
  float brightness;
  float hue;
  float saturation;
} ColorValues;

/*
 * Fills `range` for the colour control named in range->property, for mixer
 * input `stream` (kinds 2, 4; kind 5 ignores the stream). Without a ready
 * main renderer stores ZELVO_ERROR_NOVIDEO and returns 0. Returns 1 when
 * filled, 0 when not (NULL record, an unsupported property or a renderer
 * without colour controls: kinds 1, 3, 6, 7). Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelColorRange(ChannelHandle handle, uint32_t stream, ColorRange *range);

/*
 * Applies all four colour controls to mixer input `stream`. Without a
 * ready main renderer stores ZELVO_ERROR_NOVIDEO and returns 0. Returns 1
 * when applied, 0 when not (NULL record, kinds 1, 3, 6, 7). Library thread.
 */
ZELVO_API int32_t Zelvo_ChannelSetColors(ChannelHandle handle, uint32_t stream, const ColorValues *values);

/*
 * Sets the opacity of mixer input `stream` of the main video (id 0) or an
 * extra window, in percent (0..100). Returns 1 when applied (kinds 5, 6
 * and 7, without a mixer, report 1 without effect), 0 when the mixer
 * refused or the renderer or the window is missing. Library thread.
 */
ZELVO_API int32_t Zelvo_SetVideoAlpha(ChannelHandle handle, uint32_t window_id, uint32_t stream, float alpha);

/*
 * Returns the opacity, in percent, of mixer input `stream` of the main
 * video (id 0), or of an extra window (whose stream 0 is always reported,
 * whatever `stream` says). 100.0 for renderers without a mixer. Without a
 * main renderer stores ZELVO_ERROR_NOVIDEO and returns 0.0; an unknown
 * extra id returns 0.0. Library thread.
 */
ZELVO_API float Zelvo_GetVideoAlpha(ChannelHandle handle, uint32_t window_id, uint32_t stream);

/* ======================================================================
 * Video processing callbacks and virtual camera
 * ====================================================================== */

/*
 * A frame-processing callback (Zelvo_ChannelSetDVP). Called for every
 * uncompressed video frame, on a streaming thread, with the processor's
 * lock held, newest registration first. `frame` is the frame buffer itself
 * (`length` bytes, in pixel format `format`, a VideoFormatCode): the
 * callback may change the pixels in place but not the length. `id` is the
 * registration id; the reserved values are 0.
 */
typedef void (*DvpCallback)(uint32_t id, uint32_t reserved1, void *frame, uint32_t length, uint32_t format,
                            uint32_t reserved2, uint32_t reserved3, uintptr_t user);

/*
 * Registers a frame-processing callback on the channel's video processor
 * (channels created with ZELVO_VIDEO_PROCESSING, and own-renderer
 * channels). Returns the registration id (the first of a channel is
 * 231223, then counting up, never reused), or 0 when `proc` is NULL or the
 * channel has no video processor (or its video did not connect to it).
 * Library thread; may wait for a frame in progress.
 */
ZELVO_API uint32_t Zelvo_ChannelSetDVP(ChannelHandle handle, DvpCallback proc, uintptr_t user);

/*
 * Removes a frame-processing callback. Returns 1 when removed, 0 for id 0
 * or an unknown id. Once it returns, the callback is not running and is
 * not called again. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelRemoveDVP(ChannelHandle handle, uint32_t id);

/*
 * Virtual-camera link: an outside component owning a top-level window
 * titled "VCam Dummy Window" receives these notifications.
 *
 * Protocol (X11). The component is any X client that owns a top-level
 * window (a child of the root window, or a client window one level down in
 * a window manager's frame) whose _NET_WM_NAME (UTF8_STRING) or WM_NAME is
 * exactly ZELVO_VCAM_WINDOW_TITLE. The library sends it ClientMessage
 * events with XSendEvent (event mask 0, so they reach the window's owner
 * whatever it selected), message_type the atom "ZELVO_VCAM", format 32:
 *   data.l[0]  the message: ZELVO_VCAM_MSG_WINDOW, ZELVO_VCAM_MSG_VALUE or
 *              ZELVO_VCAM_MSG_FRAME
 *   WINDOW:    l[1] ZELVO_VCAM_FLAGS; l[2] the X11 window id the channel's
 *              main video is drawn in (low 32 bits), l[3] its high 32 bits
 *   VALUE:     l[1] ZELVO_VCAM_FLAGS; l[2] the caller's value, sign-
 *              extended to 64 bits: low 32 bits, l[3] high 32 bits
 *   FRAME:     l[1] the caller's value, low 32 bits, l[2] high 32 bits;
 *              l[3] 1 (one frame); l[4] the byte count
 *              (ZELVO_VCAM_FRAME_BYTES). Before the message the bytes are
 *              stored, unchanged, as the property "ZELVO_VCAM_FRAME" (type
 *              "ZELVO_VCAM_FRAME", format 8, replacing the last frame) on
 *              the component's window; the component reads it with
 *              XGetWindowProperty when the message arrives.
 * Zelvo_VCamStreamChannel sends WINDOW, then VALUE. Each call returns once
 * the X server has processed its requests (XSync), so the component's
 * window has them queued; whether the component acts is not reported.
 */
#define ZELVO_VCAM_WINDOW_TITLE "VCam Dummy Window"
#define ZELVO_VCAM_MSG_WINDOW 0x8D2u   /* carries the main video's window */
#define ZELVO_VCAM_MSG_VALUE 0x8D3u    /* carries the caller's value */
#define ZELVO_VCAM_MSG_FRAME 0x4Au     /* a frame was stored on the window */
#define ZELVO_VCAM_FLAGS 0x1u          /* the flag word of WINDOW and VALUE */
#define ZELVO_VCAM_FRAME_BYTES 307200u /* bytes pushed by Zelvo_VCamPush */

/*
 * Tells the virtual-camera component which window to capture (the window
 * of the channel's main video) and passes it `value`. Returns 1 when sent,
 * 0 when the component's window does not exist or the channel has no main
 * renderer (the component's window is looked for first: without it an
 * unknown handle stores no code). Whether the component acted is not
 * reported. No code of its own. Library thread; blocks until the X server
 * has processed both messages.
 */
ZELVO_API uint32_t Zelvo_VCamStreamChannel(ChannelHandle handle, int32_t value);

/*
 * Pushes ZELVO_VCAM_FRAME_BYTES bytes at `data` (layout defined by the
 * component) with the caller's `value` to the virtual-camera component.
 * Returns 1 when sent, 0 when its window does not exist or `data` is NULL.
 * Needs no channel; stores no code. Library thread; blocks until the X
 * server has stored the bytes and processed the message.
 */
ZELVO_API uint32_t Zelvo_VCamPush(uintptr_t value, const void *data);

/* ======================================================================
 * Audio effects and sample callbacks
 * ====================================================================== */

/* Effect types (Zelvo_ChannelSetFX) and their parameter records. The
 * records of types 1..6 are the published DirectSound effect parameter
 * records, same fields, units, ranges and defaults. */
#define ZELVO_FX_WAVES_REVERB 1 /* ZelvoFxWavesReverb */
#define ZELVO_FX_PARAMEQ 2      /* ZelvoFxParamEq */
#define ZELVO_FX_CHORUS 3       /* ZelvoFxChorus */
#define ZELVO_FX_COMPRESSOR 4   /* ZelvoFxCompressor */
#define ZELVO_FX_ECHO 5         /* ZelvoFxEcho */
#define ZELVO_FX_FLANGER 6      /* ZelvoFxFlanger */
#define ZELVO_FX_TEMPO 7        /* ZelvoFxTempo */
#define ZELVO_FX_CHANNEL_MIX 8  /* ZelvoFxChannelMix; 16-bit stereo only */

/* Waves reverb. 16 bytes. */
typedef struct ZelvoFxWavesReverb {
  float fInGain;          /* input gain, dB, -96..0, default 0 */
  float fReverbMix;       /* reverb mix, dB, -96..0, default 0 */
  float fReverbTime;      /* reverb time, ms, 0.001..3000, default 1000 */
  float fHighFreqRTRatio; /* high-frequency reverb time ratio, 0.001..0.999, default 0.001 */
} ZelvoFxWavesReverb;

/* Parametric equaliser (one band). 12 bytes. */
typedef struct ZelvoFxParamEq {
  float fCenter;    /* centre frequency, Hz, 80..16000 and at most a third of the
                       sample rate, default 8000 */
  float fBandwidth; /* bandwidth, semitones, 1..36, default 12 */
  float fGain;      /* gain, dB, -15..15, default 0 */
} ZelvoFxParamEq;

/* LFO waveforms (lWaveform of chorus and flanger). */
#define ZELVO_FX_WAVE_TRIANGLE 0
#define ZELVO_FX_WAVE_SINE 1
/* Phase difference of the left and right LFOs (lPhase of chorus and
 * flanger). */
#define ZELVO_FX_PHASE_NEG_180 0
#define ZELVO_FX_PHASE_NEG_90 1
#define ZELVO_FX_PHASE_ZERO 2
#define ZELVO_FX_PHASE_90 3
#define ZELVO_FX_PHASE_180 4

/* Chorus. 28 bytes. */
typedef struct ZelvoFxChorus {
  float fWetDryMix;  /* wet (processed) share, percent, 0..100, default 50 */
  float fDepth;      /* LFO modulation of the delay, percent, 0..100, default 10 */
  float fFeedback;   /* output fed back, percent, -99..99, default 25 */
  float fFrequency;  /* LFO frequency, Hz, 0..10, default 1.1 */
  int32_t lWaveform; /* ZELVO_FX_WAVE_*, default sine (1) */
  float fDelay;      /* delay, ms, 0..20, default 16 */
  int32_t lPhase;    /* ZELVO_FX_PHASE_*, 0..4, default 90 degrees (3) */
} ZelvoFxChorus;

/* Compressor. 24 bytes. */
typedef struct ZelvoFxCompressor {
  float fGain;      /* output gain after compression, dB, -60..60, default 0 */
  float fAttack;    /* time to full compression, ms, 0.01..500, default 10 */
  float fRelease;   /* time to stop after falling below the threshold, ms,
                       50..3000, default 200 */
  float fThreshold; /* level where compression starts, dB, -60..0, default -20 */
  float fRatio;     /* compression ratio n:1, 1..100, default 3 */
  float fPredelay;  /* delay before the attack phase, ms, 0..4, default 4 */
} ZelvoFxCompressor;

/* Echo. 20 bytes. */
typedef struct ZelvoFxEcho {
  float fWetDryMix;  /* wet (processed) share, percent, 0..100, default 50 */
  float fFeedback;   /* output fed back, percent, 0..100, default 50 */
  float fLeftDelay;  /* left delay, ms, 1..2000, default 500 */
  float fRightDelay; /* right delay, ms, 1..2000, default 500 */
  int32_t lPanDelay; /* 1 swaps left and right delays with each echo, 0 not; default 0 */
} ZelvoFxEcho;

/* Flanger. 28 bytes. */
typedef struct ZelvoFxFlanger {
  float fWetDryMix;  /* wet (processed) share, percent, 0..100, default 50 */
  float fDepth;      /* LFO modulation of the delay, percent, 0..100, default 100 */
  float fFeedback;   /* output fed back, percent, -99..99, default -50 */
  float fFrequency;  /* LFO frequency, Hz, 0..10, default 0.25 */
  int32_t lWaveform; /* ZELVO_FX_WAVE_*, default sine (1) */
  float fDelay;      /* delay, ms, 0..4, default 2 */
  int32_t lPhase;    /* ZELVO_FX_PHASE_*, 0..4, default zero (2) */
} ZelvoFxFlanger;

/* Tempo, pitch and rate of the samples (SoundTouch); the pipeline's clock
 * and time stamps are unchanged (compare ZELVO_ATTRIB_RATE). The effect is
 * bypassed while tempo is 1.0 and pitch 0.0, whatever the rate. Streams of
 * more than two channels pass unchanged. 12 bytes. */
typedef struct ZelvoFxTempo {
  float tempo; /* tempo factor, default 1.0 */
  float pitch; /* pitch shift, semitones, default 0.0 */
  float rate;  /* rate factor, at least 0.1 (smaller values store 0.1), default 1.0 */
} ZelvoFxTempo;

/* Channel mix modes (ZelvoFxChannelMix.mode). */
#define ZELVO_CHANNEL_MIX_OFF 0           /* signal unchanged (default) */
#define ZELVO_CHANNEL_MIX_LEFT_TO_RIGHT 1 /* left sample copied onto the right */
#define ZELVO_CHANNEL_MIX_RIGHT_TO_LEFT 2 /* any other value: right onto the left */

/* Channel mix of a 16-bit stereo signal. 4 bytes. */
typedef struct ZelvoFxChannelMix {
  int32_t mode; /* ZELVO_CHANNEL_MIX_* */
} ZelvoFxChannelMix;

/*
 * Adds an effect of `type` (ZELVO_FX_*) at the head of the channel's effect
 * chain: buffers pass the newest effect first, then the sample callbacks.
 * Returns the effect id (the first of a channel is 324571, counting up),
 * or 0 when the channel has no effects element (ZELVO_NO_AUDIO_EFFECTS, or
 * no audio), the audio format is not known yet, the type is not 1..8 or the
 * effect refuses the format (a failure uses up no id). No code of its own.
 * Library thread; may wait for a buffer in progress.
 */
ZELVO_API uint32_t Zelvo_ChannelSetFX(ChannelHandle handle, int32_t type);

/*
 * Removes and destroys an effect. Returns 1 when found, 0 otherwise (id 0,
 * unknown id, no effects element). Library thread; may wait for a buffer
 * in progress.
 */
ZELVO_API uint32_t Zelvo_ChannelRemoveFX(ChannelHandle handle, uint32_t fx);

/*
 * Sets the parameters of effect `fx` from `params`, the parameter record of
 * its type. Returns 1 for every valid channel, whether or not such an
 * effect exists (a NULL record changes nothing); 0 only on lookup failure.
 * A record with a value outside its documented range is refused whole: the
 * effect keeps its values. Library thread.
 */
ZELVO_API uint32_t Zelvo_SetFXParameters(ChannelHandle handle, uint32_t fx, const void *params);

/*
 * Copies the parameters of effect `fx` into `params`, the parameter record
 * of its type. Returns as Zelvo_SetFXParameters (the record is untouched
 * when no such effect exists). Library thread.
 */
ZELVO_API uint32_t Zelvo_GetFXParameters(ChannelHandle handle, uint32_t fx, void *params);

/*
 * A sample callback (Zelvo_ChannelSetDSP). Called for every audio buffer
 * on a streaming thread, with the callback list's lock held, after the
 * effects, newest registration first. `buffer` holds `length` bytes of
 * interleaved samples in the channel's format, or 32-bit float when
 * ZELVO_CONFIG_FLOAT_DSP was 1 when the channel's effect chain was created;
 * the callback may change them in place but not their number. `id` is the
 * registration id; `channel` is always 0. It must not register or remove callbacks of its own channel.
 */
typedef void (*ZelvoDspProc)(uint32_t id, uint32_t channel, void *buffer, uint32_t length, uintptr_t user);

/*
 * Registers a sample callback. Returns its id (the first of a channel is
 * 324187, counting up), or 0 when `proc` is NULL, the channel has no
 * effects element or the audio format is not known yet. No code of its
 * own. Library thread.
 */
ZELVO_API uint32_t Zelvo_ChannelSetDSP(ChannelHandle handle, ZelvoDspProc proc, uintptr_t user);

/*
 * Removes a sample callback. Returns 1 when found, 0 otherwise. Once it
 * returns the callback is not running and is not called again. Library
 * thread.
 */
ZELVO_API uint32_t Zelvo_ChannelRemoveDSP(ChannelHandle handle, uint32_t id);

/* ======================================================================
 * Level and sample data
 * ====================================================================== */

/* Request values of Zelvo_ChannelGetData (its `length` argument). */
#define ZELVO_DATA_FFT512                                         \
  0x60000001u /* 256 float magnitudes (1024 bytes) of a 512-point \
                 transform; 0x60000002 and 0x60000003 are the same */
#define ZELVO_DATA_FLOAT                                         \
  0x40000000u /* | bytes (low 16 bits): that many bytes of float \
                 samples */
/* Result of Zelvo_ChannelGetData on a decode channel after its end. */
#define ZELVO_DATA_ENDED 0xFFFFFFFFu

/*
 * Copies recent or decoded audio into `buffer`:
 *  - decode channels (ZELVO_DECODE): pulls the decoded samples themselves
 *    (after the channel's effects and sample callbacks, when it has an
 *    effects element), which paces the channel; returns the bytes written
 *    (bytes of float for a float request), or ZELVO_DATA_ENDED once the
 *    stream has ended and everything was pulled, until the next play or
 *    seek.
 *  - other channels with an effects element, while playing: from a
 *    two-second history of the samples just played, positioned by the
 *    pipeline's clock. `length` is the number of raw bytes wanted (the
 *    channel's format), or ZELVO_DATA_FLOAT | n for n bytes of 32-bit
 *    float, or ZELVO_DATA_FFT512. Returns the number of history bytes taken
 *    (fewer near the end of the history: reads never wrap).
 *  - otherwise (also a null buffer or length 0) 0.
 * Stores no code of its own. Library thread; does not wait for data.
 */
ZELVO_API uint32_t Zelvo_ChannelGetData(ChannelHandle handle, void *buffer, uint32_t length);

/* Left and right peaks of a Zelvo_ChannelGetLevel result, 0..32767. */
#define ZELVO_LEVEL_LEFT(level) ((uint32_t)(level)&0xFFFFu)
#define ZELVO_LEVEL_RIGHT(level) (((uint32_t)(level) >> 16) & 0xFFFFu)

/*
 * Returns the peak level of the last 20 ms of played audio: left (first
 * channel) in bits 0-15, right (second channel) in bits 16-31, each 0..32767
 * on the 16-bit scale; the right half is 0 for mono. 0 for decode channels,
 * channels without effects element and channels not playing. Library
 * thread.
 */
ZELVO_API uint32_t Zelvo_ChannelGetLevel(ChannelHandle handle);

/* ======================================================================
 * DVD channels
 * ====================================================================== */

/* Zelvo_DVDGetProperty groups and items. */
#define ZELVO_DVD_GROUP_TIME 0x10010     /* item: ZELVO_DVD_ITEM_* */
#define ZELVO_DVD_ITEM_TITLE_LENGTH 145u /* length of the current title, whole seconds */
#define ZELVO_DVD_ITEM_PLAY_TIME 146u    /* current play time, whole seconds */
#define ZELVO_DVD_GROUP_TITLES 0x10020   /* number of titles (item ignored), -1 on failure */
#define ZELVO_DVD_GROUP_CHAPTERS                         \
  0x10030 /* item = title number (from 1): its chapters, \
             -1 on failure */

/*
 * Reads a DVD property (group and item above). Returns 0 for other groups
 * or items, and for channels that are not DVD channels. Library thread.
 */
ZELVO_API int32_t Zelvo_DVDGetProperty(ChannelHandle handle, int32_t group, uint32_t item);

/* Zelvo_DVDSetProperty properties. Titles and chapters count from 1. */
#define ZELVO_DVD_SHOW_TITLE_MENU 100u /* value ignored; result 1 */
#define ZELVO_DVD_SHOW_ROOT_MENU 101u  /* value ignored; result 1 */
#define ZELVO_DVD_NEXT_CHAPTER 102u    /* value ignored; result 1 */
#define ZELVO_DVD_PREV_CHAPTER 103u    /* value ignored; result 1 */
#define ZELVO_DVD_PLAY_TITLE 104u      /* value: title number */
#define ZELVO_DVD_PLAY_CHAPTER 105u    /* value: chapter of the current title */
#define ZELVO_DVD_PLAY_AT_TIME 146u    /* value: seconds into the current title */

/*
 * Executes a DVD command (ZELVO_DVD_SHOW_* .. ZELVO_DVD_PLAY_AT_TIME).
 * Returns 1 when the disc accepted it (always 1 for 100..103), 0 when it
 * refused, for other properties and for channels that are not DVD
 * channels. Library thread.
 */
ZELVO_API uint32_t Zelvo_DVDSetProperty(ChannelHandle handle, uint32_t property, uint32_t value);

/* Zelvo_DVDChannelMenu actions and directions. */
#define ZELVO_DVD_MENU_SELECT_AT 21       /* highlight the button under (x, y) */
#define ZELVO_DVD_MENU_ACTIVATE_AT 22     /* press the button under (x, y) */
#define ZELVO_DVD_MENU_ACTIVATE 23        /* press the highlighted button */
#define ZELVO_DVD_MENU_SELECT_RELATIVE 24 /* move the highlight; x = direction below */
#define ZELVO_DVD_MENU_LEFT 0
#define ZELVO_DVD_MENU_RIGHT 1
#define ZELVO_DVD_MENU_UP 2
#define ZELVO_DVD_MENU_DOWN 3

/*
 * Drives the DVD menu buttons. (x, y) are client pixels of the video
 * window for actions 21 and 22; for 24, x is a ZELVO_DVD_MENU_* direction
 * and y is unused (another x returns 0). Returns 1 when the disc accepted
 * the action, 0 otherwise (also for unknown actions and non-DVD channels).
 * Library thread.
 */
ZELVO_API uint32_t Zelvo_DVDChannelMenu(ChannelHandle handle, int32_t action, int32_t x, int32_t y);

/* ======================================================================
 * Devices
 * ====================================================================== */

/* Device kinds (Zelvo_CaptureGetDevices, Zelvo_CaptureDeviceProfiles). */
#define ZELVO_DEVICE_AUDIO_CAPTURE 0x10066
#define ZELVO_DEVICE_VIDEO_CAPTURE 0x10080

/* Lists of Zelvo_CallbackItemByIndex; a type above 3 is a ChannelHandle. */
#define ZELVO_ITEM_AUDIO_CAPTURE 1u
#define ZELVO_ITEM_VIDEO_CAPTURE 2u
#define ZELVO_ITEM_AUDIO_RENDERER 3u

/* Called once per device, synchronously, in list order. `name` is the
 * device's display name (UTF-8, at most 259 bytes); `clsid` its class id
 * (all zero when it has none). Both are valid only during the call. */
typedef void (*DeviceCallback)(const char *name, const ZelvoGuid *clsid, uintptr_t user);

/* Called once per format a capture device offers, synchronously. `text`
 * (valid only during the call) is "%d fps ,%d x %d" (rate, width, height)
 * for video and "%d chans, %d Bit, %d Hz" for audio. */
typedef void (*ProfileCallback)(const char *text, uintptr_t user);

/*
 * Lists the audio outputs, calling `proc` for each when not NULL; their
 * 1-based positions are the values of ZELVO_CONFIG_AUDIO_DEVICE. Returns their number and stores ZELVO_OK;
 * when the device monitor cannot start stores ZELVO_ERROR_DIRECTSHOW and
 * returns 0. Before Zelvo_Init stores ZELVO_ERROR_INIT and returns 0.
 * Library thread; blocks while devices are probed.
 */
ZELVO_API uint32_t Zelvo_GetAudioRenderers(DeviceCallback proc, uintptr_t user);

/*
 * Lists the capture devices of `kind` (ZELVO_DEVICE_*), calling `proc` for
 * each when not NULL. Returns their number and stores ZELVO_OK; another
 * kind stores ZELVO_ERROR_PARAM and returns 0. Device monitor failure and
 * uninitialised library as Zelvo_GetAudioRenderers. Library thread;
 * blocks.
 */
ZELVO_API uint32_t Zelvo_CaptureGetDevices(int32_t kind, DeviceCallback proc, uintptr_t user);

/*
 * Lists the formats capture device `device` (1-based) of `kind` offers,
 * calling `proc` with a text for each. Returns the number of formats; 0
 * for an unknown kind (no code) or a device that does not exist.
 * Where the device offers a range or a list of sizes, frame rates, channel
 * counts or sample rates, each combination a user could choose is one
 * format: listed values as they are, and inside a range the common values
 * (frame rates 5, 10, 15, 20, 24, 25, 30, 50, 60; sizes from 160 x 120 up
 * to 3840 x 2160 such as 320 x 240, 640 x 480, 1280 x 720, 1920 x 1080;
 * 1 and 2 channels; 8000, 11025, 16000, 22050, 32000, 44100, 48000 and
 * 96000 Hz). The frame rate is given in whole frames per second (29.97 is
 * 29); bits are the sample container's width. Identical texts are given
 * once, variable frame rates and compressed audio not at all, and at most
 * 256 formats are given. Stores
 * ZELVO_OK after a device was opened; ZELVO_ERROR_DIRECTSHOW when the
 * device monitor cannot start; ZELVO_ERROR_INIT before Zelvo_Init.
 * Library thread; blocks while the device is opened.
 */
ZELVO_API uint32_t Zelvo_CaptureDeviceProfiles(int32_t device, int32_t kind, ProfileCallback proc, uintptr_t user);

/*
 * Returns a name: for types 1..3 (ZELVO_ITEM_*) the display name of device
 * `index` (1-based) of that list; for a type above 3, which is then a
 * ChannelHandle, the name of element `index` (1-based, in the order of
 * Zelvo_ChannelGetConnectedFilters). UTF-8, owned by the library, valid
 * until the next call of this function: copy it at once. NULL for type 0,
 * no such item, or failure: ZELVO_ERROR_DIRECTSHOW when the device monitor
 * or an element cannot be read; for a channel, ZELVO_OK on the other
 * paths; ZELVO_ERROR_INIT before Zelvo_Init. Library thread.
 */
ZELVO_API const char *Zelvo_CallbackItemByIndex(uint32_t type, int32_t index);

/* ======================================================================
 * Plug-ins
 * ====================================================================== */

/*
 * A plug-in module is a shared object (.so) exporting, with C linkage and
 * default visibility,
 *
 *     void *ZelvoPlugin(uint32_t selector);
 *
 * Selector ZELVO_PLUGIN_GET_INFO returns its ZelvoPluginInfo (NULL rejects
 * the module), valid while it is loaded. An audio decoder (kind 1)
 * returns its ZelvoDecoderOpenProc for ZELVO_PLUGIN_GET_DECODER; a stream
 * plug-in (kind 2) returns its ZelvoStreamCreateProc for
 * ZELVO_PLUGIN_GET_STREAM. Function pointers are returned as void *, as
 * dlsym does.
 */
#define ZELVO_PLUGIN_ENTRY_NAME "ZelvoPlugin"
typedef void *(*ZelvoPluginEntry)(uint32_t selector);

#define ZELVO_PLUGIN_GET_INFO 0u
#define ZELVO_PLUGIN_GET_DECODER 1u
#define ZELVO_PLUGIN_GET_STREAM 2u

/* Plug-in kinds (ZelvoPluginInfo.kind). */
#define ZELVO_PLUGIN_AUDIO_DECODER 1u
#define ZELVO_PLUGIN_STREAM 2u

/* A module's description. 16 bytes. */
typedef struct ZelvoPluginInfo {
  uint32_t tag;     /* plug-in defined, passed back unchanged */
  uint32_t kind;    /* ZELVO_PLUGIN_AUDIO_DECODER or ZELVO_PLUGIN_STREAM */
  const void *data; /* plug-in defined, passed back unchanged */
} ZelvoPluginInfo;

/* What an audio decoder is offered: the compressed stream's media subtype
 * ({0000TTTT-0000-0010-8000-00AA00389B71} for format tag TTTT) and its
 * format. Read only; valid during the open call. 24 bytes. */
typedef struct ZelvoDecodeInput {
  ZelvoGuid subtype;
  const ZelvoWaveFormatEx *format; /* followed by format->cbSize extra bytes */
} ZelvoDecodeInput;

/* Bytes of the output buffer handed to ZelvoDecodeContext.decode. */
#define ZELVO_DECODE_OUTPUT_BYTES 960000u

/* Filled by a decoder that accepts a stream (the library zeroes it first).
 * 32 bytes. */
typedef struct ZelvoDecodeContext {
  uintptr_t user; /* passed back to both functions */
  /* Called once when the decoder element is destroyed (the channel is
   * freed), on the freeing thread. */
  void (*close)(uintptr_t user);
  /* Decodes `input_length` bytes at `input` into `output` (which holds
   * ZELVO_DECODE_OUTPUT_BYTES) as integer PCM in the input's channels,
   * rate and bits (2, 44100, 16 where those are 0); returns the bytes
   * written. Runs on a streaming thread without a library lock. */
  int32_t (*decode)(const void *input, uint32_t input_length, void *output, uintptr_t user);
  uintptr_t reserved; /* left zero */
} ZelvoDecodeContext;

/* An audio decoder's open function: returns 1 to take the stream (after
 * filling `context`); any other non-zero value also accepts it but lets
 * later decoders be asked with the same context; 0 declines. Called with
 * the decoder list's lock held, newest decoder first; it must not load or
 * remove plug-ins. */
typedef int32_t (*ZelvoDecoderOpenProc)(const ZelvoDecodeInput *input, ZelvoDecodeContext *context);

/* A stream plug-in's create function: called, with the stream list's lock
 * held, when Zelvo_StreamCreateFile or Zelvo_StreamCreateOwnRenderer
 * cannot open `name` (text exactly as the caller passed it, see `flags`);
 * returns a handle of the plug-in's own or 0. */
typedef uint32_t (*ZelvoStreamCreateProc)(const void *name, ZelvoWindow window, uint32_t flags);

/*
 * Loads a plug-in module from `file` (text rule; a path or a name dlopen
 * finds). Returns its handle (audio decoders count from 343213, stream
 * plug-ins from 193130, each list on its own, never reused), or 0 when the
 * file is NULL, cannot be loaded, has no "ZelvoPlugin" export, or its info
 * or kind is not acceptable (the module is then unloaded again). Decoders
 * affect channels created afterwards. Stores no code. Library thread.
 */
ZELVO_API uint32_t Zelvo_LoadPlugin(const void *file, uint32_t flags);

/*
 * Registers an element class to be added to every pipeline created
 * afterwards, under `name`, before the medium is rendered, so automatic
 * plugging prefers it. `clsid` is the class id as text with braces (as for
 * Zelvo_StreamCreateFilter); both texts follow the text rule. Returns the
 * handle (counting from 87322), or 0 for a NULL clsid. A clsid that does
 * not parse is registered all the same and never instantiated. Stores no
 * code. Library thread.
 */
ZELVO_API uint32_t Zelvo_LoadPluginDS(const void *clsid, const void *name, uint32_t flags);

/*
 * Copies the ZelvoPluginInfo of a loaded module into `info`. Returns 1, or
 * 0 for handle 0, a NULL record, no plug-in loaded, an element plug-in
 * (Zelvo_LoadPluginDS) or an unknown handle. Library thread.
 */
ZELVO_API uint32_t Zelvo_PluginGetInfo(uint32_t plugin, ZelvoPluginInfo *info);

/*
 * Unloads a plug-in (any of the three kinds). Returns 1 when found, 0
 * otherwise. A decoder must not be removed while a channel still uses a
 * stream it opened: its functions live in the module. Library thread.
 */
ZELVO_API uint32_t Zelvo_RemovePlugin(uint32_t plugin);

/* ======================================================================
 * Internal notification numbers
 * ====================================================================== */

/* Numbers of a channel's own notifications on its main context; hosts
 * never see them. */
#define ZELVO_MSG_GRAPH_EVENT 0x069Au /* the pipeline has events to handle */
#define ZELVO_MSG_DESTROY 0x07FEu     /* the channel's notifier is going away */

#ifdef __cplusplus
}
#endif

#endif /* ZELVO_H */
