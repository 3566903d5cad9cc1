#include "game/cards/click_hitbox_card.h"

// The card holds only a number; the tap attack and the tap particle apply it.
