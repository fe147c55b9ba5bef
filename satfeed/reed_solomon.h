// The Reed-Solomon RS(255,239) decoder of the broadcast file receiver.
//
// Code: GF(2^8) with field polynomial 0x171 and primitive element 0x02. A
// codeword is 255 bytes c_0..c_254 where byte i is the coefficient of x^i;
// bytes 0..238 carry data, bytes 239..254 the 16 parity bytes, and every
// codeword has the roots alpha^0..alpha^15. Up to 8 wrong bytes are repaired.
//
// Both calls are thread safe: the field tables are constant data.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Builds the field tables (they are constant data here) and traces the field
// parameters. Calling it is optional and harmless; the decoder needs no setup.
__attribute__((visibility("default"))) void RSG_ConstructGaloisField();

// Corrects one 255-byte codeword in place. Returns 0 when it is valid and
// unchanged, 1..8 for the number of bytes corrected (to the one codeword within
// 8 bytes of it), and -1 when no codeword lies that near (the codeword is then
// left exactly as it came).
__attribute__((visibility("default"))) int RSDecodeCodeword(unsigned char* codeword);

#ifdef __cplusplus
}
#endif
