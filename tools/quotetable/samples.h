// Sample quote records as the market-data server sends them (TKR).
#pragma once

#include <vector>

#include "zor/records.h"

std::vector<TKR> sampleRecords();
