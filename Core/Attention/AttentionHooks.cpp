/*
 * Hands every caller the same table, built on first call.
 */
#include "Attention/AttentionHooks.h"

AttentionHooks &attentionHooks()
{
    static AttentionHooks hooks;
    return hooks;
}
