#include "game/cards/better_glock_card.h"

// The card holds only numbers; the gun applies them (GunScript, GunClick).
