#include "game/cards/experience_card.h"

// The card holds only a number; the game manager applies it.
