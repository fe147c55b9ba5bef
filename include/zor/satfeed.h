/** @file
 * SATFEED, the broadcast file receiver: a receiving application loads
 * libsatfeed.so (dlopen or linking), calls StartSATFEED once and then hands
 * every 33-byte block it receives to NewFileBlock32. The library collects the
 * blocks of channel 46 into receive files, and its auto-decode thread corrects
 * them, rebuilds the transmitted files and delivers them by destination group.
 *
 * Block: bytes 0-1 block number (unsigned, little-endian), bytes 2-32 payload.
 * NewFileBlock32 may be called from any thread; a call that begins while
 * another one runs is refused with -1. Settings: the application "SATFEED" of
 * the user profile (see docs/satfeed.md). */
#ifndef ZOR_SATFEED_H
#define ZOR_SATFEED_H

#ifdef __cplusplus
extern "C" {
#endif

#define SATFEED_EXPORT __attribute__((visibility("default")))

/** Sets the receiver up (directories, settings, channel table) and starts the
 * auto-decode thread on the first call. 0; -1 when the receiver refuses to
 * start because a delivery directory would reach its own files (the reason
 * goes to the event handler and the trace); it then takes no blocks, and a
 * later call tries again. */
SATFEED_EXPORT int StartSATFEED(void);

/** Has no effect: the auto-decode thread ends with the process. */
SATFEED_EXPORT void StopSATFEED(void);

/** Hands one 33-byte block of channel ID to the receiver; the pointer is not
 * kept. 46: taken; 0: another channel, ignored; -1: lpBlock null, or another
 * call is still running. */
SATFEED_EXPORT int NewFileBlock32(short ID, unsigned short* lpBlock);

/** The current values of data1 and data2. */
SATFEED_EXPORT int function1(void);
SATFEED_EXPORT int function2(void);

/** The entry the receiver exported by ordinal 1 without a name: the value of
 * an internal integer that starts at 0 and that nothing changes. */
SATFEED_EXPORT int SATFEED_Ordinal1(void);

/** Events about received files, passed to the application's handler. */
#define SATFEED_EVENT_DECODING 1      /**< subject: the receive file being decoded */
#define SATFEED_EVENT_DELIVERED 2     /**< subject: the delivered file's path; size: its bytes */
#define SATFEED_EVENT_REFUSED 3       /**< subject: the name as transmitted; reason: why */
#define SATFEED_EVENT_NOT_REBUILT 4   /**< subject: the receive file or member; reason: why */
#define SATFEED_EVENT_START_REFUSED 5 /**< subject: the receiver's directory; reason: why */
#define SATFEED_EVENT_DELIVERY_WAITS                           \
  6 /**< subject: the destination; reason: the passing failure \
       (no permission, no space); tried again at the next poll */

/** context as registered; reason is NULL where there is none. The strings live
 * only during the call. Called on the auto-decode thread (START_REFUSED on the
 * thread calling StartSATFEED; a transmission abandoned or not received on the
 * thread calling NewFileBlock32); the handler must not call into SATFEED. */
typedef void (*SATFEED_EventHandler)(void* context, int event, const char* subject, long long size,
                                     const char* reason);

/** Registers the handler (NULL: none). Set it before StartSATFEED to see
 * every event. */
SATFEED_EXPORT void SATFEED_SetEventHandler(SATFEED_EventHandler handler, void* context);

/* Writes the directory the receiver delivers below (its delivery root, with
 * a final '/') into buffer, NUL-terminated, as StartSATFEED works it out in
 * the current directory from the settings. Returns its length without the
 * NUL; -1 when buffer is NULL or size is too small (nothing written). The
 * receiver need not be started. */
SATFEED_EXPORT int SATFEED_DeliveryRoot(char* buffer, int size);

/* Exported data an importing program may read and write (initially 0, 453). */
SATFEED_EXPORT extern int data1;
SATFEED_EXPORT extern int data2;

#ifdef __cplusplus
}
#endif

#endif
