// IProgressSlider: a progress display with a fill from 0 to 1.
#pragma once

namespace duorun {

class IProgressSlider {
public:
    virtual float Fill() const = 0;
    virtual void SetFill(float value) = 0;

protected:
    virtual ~IProgressSlider() = default;
};

}  // namespace duorun
