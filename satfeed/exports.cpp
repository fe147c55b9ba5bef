// The exports of libsatfeed.so (zor/satfeed.h), with C linkage.
#include "receiver.h"
#include "receiver_events.h"
#include "zor/satfeed.h"

namespace {
int ordinalValue = 0;  // read through the ordinal-1 entry; nothing changes it
}

extern "C" {

int data1 = 0;
int data2 = 453;

int StartSATFEED(void) { return satfeed::startReceiver(); }

void StopSATFEED(void) {}

int NewFileBlock32(short ID, unsigned short* lpBlock) { return satfeed::receiveBlock(ID, lpBlock); }

int function1(void) { return data1; }

int function2(void) { return data2; }

int SATFEED_Ordinal1(void) { return ordinalValue; }

void SATFEED_SetEventHandler(SATFEED_EventHandler handler, void* context) {
  satfeed::setEventHandler(handler, context);
}

}  // extern "C"
