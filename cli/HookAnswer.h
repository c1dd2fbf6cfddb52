#pragma once

// "varnel hook-answer <socket> <app program> <approvals folder> <request name>
// <sha-256> <tries>": what the permission hook runs to collect the app's
// answer for the request it wrote. Asks the app's socket up to <tries> times,
// 0.2 s apart, while the request file is still there; prints the answer's
// bytes and nothing else. Only a socket held by the app's program (its
// executable, as the kernel reports it) is believed: a file or a socket of
// anyone else never gives an answer. Always exits 0.
int hookAnswer(int argc, char **argv);
