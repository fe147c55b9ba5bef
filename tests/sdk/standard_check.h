// Fails the build when ZOR_SDK_STANDARD (17, 20 or 23) is set and the
// compiler does not compile that standard: nothing the SDK hands the build
// (flags of the .pc files, the CMake targets' features) may override the
// standard the outside project chose.
#pragma once

#if defined(ZOR_SDK_STANDARD) && ZOR_SDK_STANDARD == 17
static_assert(__cplusplus == 201703L, "not compiled as C++17");
#elif defined(ZOR_SDK_STANDARD) && ZOR_SDK_STANDARD == 20
static_assert(__cplusplus == 202002L, "not compiled as C++20");
#elif defined(ZOR_SDK_STANDARD) && ZOR_SDK_STANDARD == 23
static_assert(__cplusplus > 202002L, "not compiled as C++23");
#endif
