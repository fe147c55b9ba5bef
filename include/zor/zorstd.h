/// @file
/// ZORSTD, the core library of the market-data system: everything it offers,
/// in one header. Link with Zor::zorstd (CMake) or `pkg-config zorstd`; it
/// needs C++20, which both bring along.
///
/// Market-data model: identifiers and their texts (zor/identifiers.h), the
/// records (zor/records.h), their wrapper classes with display texts
/// (zor/quoteclasses.h, zor/tickclass.h, zor/newsclasses.h) with merging and
/// day roll-over, keyed quotes (zor/wpkurs.h), packed quotes (zor/packedkurs.h),
/// bit sets (zor/bitfield.h), token strings (zor/token_string.h), the exported
/// plain functions (zor/recordfunctions.h) and the code page 850 converter
/// (zor/cp850.h). Client services: settings files (zor/profile.h over the
/// platform profile zor/iprofile.h), the priority queue (zor/pqueue.h on the
/// semaphores of zor/semaphores.h), the request objects
/// (zor/requestobjects.h, blocks in zor/requestblocks.h) and the IDN DDE bridge
/// (zor/idndde.h). Platform basics: IString, IException, IDate, ITime and the
/// clock tests pin (zor/clock.h).
#pragma once

#include "zor/bitfield.h"
#include "zor/clock.h"
#include "zor/cp850.h"
#include "zor/idate.h"
#include "zor/identifiers.h"
#include "zor/idndde.h"
#include "zor/iexception.h"
#include "zor/iprofile.h"
#include "zor/istring.h"
#include "zor/newsclasses.h"
#include "zor/packedkurs.h"
#include "zor/pqueue.h"
#include "zor/profile.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"
#include "zor/records.h"
#include "zor/requestblocks.h"
#include "zor/requestobjects.h"
#include "zor/semaphores.h"
#include "zor/tickclass.h"
#include "zor/token_string.h"
#include "zor/wpkurs.h"
