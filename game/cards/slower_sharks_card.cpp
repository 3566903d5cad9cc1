#include "game/cards/slower_sharks_card.h"

// The card holds only a number; the shark applies it.
