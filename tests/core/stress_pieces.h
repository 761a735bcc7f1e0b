// SPDX-License-Identifier: MIT
#pragma once
// Pieces of random code page 932 documents that stress the work on bytes: duplicate codes in
// both forms, bytes that begin no character, lone lead bytes (before breaks too), trail bytes
// that are lead bytes, lone lead bytes before duplicate codes, lone CR and LF, and runs long enough
// to be read 64 bytes at a time.
namespace tavisk {

inline constexpr const char* StressPieces[] = {
    "a",
    "b",
    "A",
    " ",
    "\r\n",
    "\r\n",
    "\r\n",
    "\r",
    "\n",
    "\x82\xa0",
    "\x82\xa2",
    "\x88\x9f",
    "\xb1",
    "\xed\x40",
    "\xfa\x5c",
    "\x87\x90",
    "\x81\xe0",
    "\xfa\x54",
    "\x80",
    "\xa0",
    "\xfd",
    "\x81",
    "\x81\x7f",
    "\x85\x40",
    "\x88\x81",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0",
    "\x83\x41",
    "\xee\xf9",
    "\x81\xca",
    "\x82",
    "\x84",
    "\x88",
    "\x9f\x82",
    "aaaaaaaaaaaaaaaa",
    // A lone lead byte before a duplicate code whose other form it would complete.
    "\xee",
    "\xed\x4e",
    "\xfa\x6a",
};

}  // namespace tavisk
