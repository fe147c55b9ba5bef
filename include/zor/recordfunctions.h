// Plain exported functions of ZORSTD with C linkage, for callers that bind by
// name: the conversion of the server's quote record and the fixed-width texts
// of packed dates and times.
#pragma once

#include "zor/records.h"

extern "C" {

// Turns the server's quote record into a quote with master data: key, month
// and day, values (the previous-close date gets +0.005 so that splitting it
// into day and month by truncation is exact), flags 1, auxValue -1, group,
// symbol and name. Either pointer null: nothing happens.
void TKR2EK(const zor::TKR* source, zor::ExtKurs* target);

// Each writes a NUL-terminated text into buffer and never more than the
// stated number of bytes: floatDate2Str 6 ("dd.mm", day + month / 100),
// floatTime2Str 9 ("hh:mm:ss" from hhmmss), intDate2Str 11 ("dd.mm.yyyy" from
// a packed date: bits 0-4 day, 5-8 month, 9-15 year - 1980), intTime2Str 9
// ("hh:mm:ss" from a packed time: bits 11-15 hours, 5-10 minutes, 0-4 seconds
// / 2). Unset or zero values give the zero text; a null buffer is left alone.
void floatDate2Str(char* buffer, float value);
void floatTime2Str(char* buffer, float value);
void intDate2Str(char* buffer, short value);
void intTime2Str(char* buffer, short value);
}
