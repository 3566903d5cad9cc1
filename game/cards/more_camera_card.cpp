#include "game/cards/more_camera_card.h"

// The card holds only a number; the camera flash applies it.
