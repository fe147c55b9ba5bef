// ContractOrder: how the options and futures of a venue read and line up.
// A derivatives venue (its master-data group names options or futures)
// lists many contracts on one underlying, each known by its expiry code
// (month and year, calls 1..120, puts 121..240; at US option venues two
// letters, the first A..L a call month, M..X a put month) and its strike
// (0 for a future). Its contracts line up by expiry date, then strike, then
// call before put.
//
// Threads: any; pure functions (the expiry year is read against today's).
#pragma once

// Whether the venue trades options and futures.
bool isDerivativesVenue(long hapl);

// A contract's rank among the contracts of its underlying: earlier expiry
// first, then the lower strike (a future, strike 0, first), then the call.
// 0 for a quote without an expiry.
double contractRank(long hapl, long expiryCode, long strike);
