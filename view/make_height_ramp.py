#!/usr/bin/env python3
"""Writes view/height_ramp.h, the colour ramp of the heights: 256 colours along a curve in the
OKLab colour space whose lightness rises from dark blue-violet through teal and green to light
yellow, taken at equal colour distances along the curve so that equal steps of height look like
equal steps of colour. Colours outside sRGB have their chroma reduced until they fit.

    view/make_height_ramp.py > view/height_ramp.h
"""

import math


def oklab_to_linear_srgb(L, a, b):
    l_ = L + 0.3963377774 * a + 0.2158037573 * b
    m_ = L - 0.1055613458 * a - 0.0638541728 * b
    s_ = L - 0.0894841775 * a - 1.2914855480 * b
    l, m, s = l_ ** 3, m_ ** 3, s_ ** 3
    return (4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)


def in_gamut(rgb):
    return all(-1e-9 <= c <= 1 + 1e-9 for c in rgb)


def encode(c):
    c = min(1.0, max(0.0, c))
    v = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(v * 255))


# The chroma along the curve, at t = 0, 0.2, ... 1: as high as sRGB allows at the teal
# middle, where it is narrowest, and higher towards the yellow end.
CHROMA = [0.11, 0.10, 0.09, 0.11, 0.14, 0.14]


def smooth(values, t):
    """The Catmull-Rom curve through `values`, evenly spaced over t from 0 to 1."""
    n = len(values) - 1
    i = min(int(t * n), n - 1)
    f = t * n - i
    p0, p1, p2, p3 = (values[max(0, i - 1)], values[i], values[i + 1], values[min(n, i + 2)])
    return 0.5 * (2 * p1 + (p2 - p0) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f
                  + (3 * p1 - p0 - 3 * p2 + p3) * f * f * f)


def curve(t):
    """The ramp's curve in OKLCh, t from 0 to 1, chroma cut to the sRGB gamut."""
    L = 0.30 + 0.65 * t
    hue = 285.0 - 180.0 * t          # blue-violet, blue, teal, green, yellow
    chroma = smooth(CHROMA, t)       # within the gamut all along, more colourful at the top
    h = math.radians(hue)
    lo, hi = 0.0, chroma
    if not in_gamut(oklab_to_linear_srgb(L, chroma * math.cos(h), chroma * math.sin(h))):
        for _ in range(40):
            mid = (lo + hi) / 2
            if in_gamut(oklab_to_linear_srgb(L, mid * math.cos(h), mid * math.sin(h))):
                lo = mid
            else:
                hi = mid
        chroma = lo
    return L, chroma * math.cos(h), chroma * math.sin(h)


def main():
    fine = [curve(i / 4000) for i in range(4001)]
    walked = [0.0]
    for p, q in zip(fine, fine[1:]):
        walked.append(walked[-1] + math.dist(p, q))
    colours = []
    j = 0
    for i in range(256):
        target = walked[-1] * i / 255
        while j + 1 < len(walked) - 1 and walked[j + 1] < target:
            j += 1
        span = walked[j + 1] - walked[j]
        f = 0 if span == 0 else (target - walked[j]) / span
        lab = [p + (q - p) * f for p, q in zip(fine[j], fine[j + 1])]
        colours.append(tuple(encode(c) for c in oklab_to_linear_srgb(*lab)))

    print("#pragma once")
    print()
    print("// Written by view/make_height_ramp.py; run it again rather than editing the table.")
    print()
    print("#include <array>")
    print("#include <cstdint>")
    print()
    print("/// One colour of the ramp, 0 to 255 for red, green and blue.")
    print("struct RampColour {")
    print("  std::uint8_t Red, Green, Blue;")
    print("};")
    print()
    print("/// The height ramp, lowest first: lightness rising evenly in OKLab from dark")
    print("/// blue-violet through teal and green to light yellow, its steps of equal colour")
    print("/// distance.")
    print("// clang-format off")
    print("constexpr std::array<RampColour, 256> kHeightRamp = {{")
    for i in range(0, 256, 4):
        row = ", ".join(f"{{{r}, {g}, {b}}}" for r, g, b in colours[i:i + 4])
        print(f"    {row},")
    print("}};")
    print("// clang-format on")


if __name__ == "__main__":
    main()
