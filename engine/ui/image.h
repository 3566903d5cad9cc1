#pragma once

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial };

// A picture in the interface. A fill amount below 1 draws only that share of it.
class Image : public ComponentOf<Image> {
public:
    std::string sprite;
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::Horizontal;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

private:
    float fillAmount_ = 1;
};

}  // namespace engine
