#pragma once

// "varnel hook-answer <socket> <app program identity> <approvals folder>
// <request name> <sha-256> <tries>": what the permission hook runs to collect
// the app's answer for the request it wrote. Asks the app's socket up to
// <tries> times, 0.2 s apart, while the request file is still there; prints
// the answer's bytes and nothing else. Only the running app of the data
// folder (the approvals folder's parent) is believed: the socket's listener
// must hold that folder's "app.lock", must not be stopped, and must run the
// program file the identity names (ProgramIdentity in the app: device,
// inode, birth time; so a running app whose tree an update moved aside still
// counts), and the reply counts only while that process itself holds the
// app's end of the connection. A file or a socket of anyone else never gives
// an answer. Always exits 0.
int hookAnswer(int argc, char **argv);
