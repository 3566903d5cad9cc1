#include "game/cards/missile_card.h"

// The card holds only numbers; the tap attack applies them.
