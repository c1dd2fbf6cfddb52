/*
 * Declares the template text that the brief builder fills in.
 */
#pragma once

extern const char *const maestroBriefBody;
