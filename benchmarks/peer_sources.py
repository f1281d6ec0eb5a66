"""The inputs of peers.py, made the same way on every run from one seed: pictures like the ones
people turn into icons (the desktop's own icons, anti-aliased shapes with soft edges, gradients,
photo-like textures), icons of them made by icotool, and Windows libraries of icon groups made
by the mingw-w64 resource compiler and linker."""

import os
import random
import re
import shutil
import subprocess

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ICON_THEMES = ["/usr/share/icons/Adwaita", "/usr/share/icons/hicolor"]

# About 9% of pictures are 256 pixels; the rest mostly the usual icon sizes, some any size.
COMMON_SIDES = [16, 16, 24, 32, 32, 32, 48, 48, 48, 64, 96, 128]
KINDS = ["icon"] * 40 + ["shapes"] * 20 + ["gradient"] * 15 + ["photo"] * 25


def pick_side(rng: random.Random) -> int:
    roll = rng.random()
    if roll < 0.09:
        return 256
    if roll < 0.75:
        return rng.choice(COMMON_SIDES)
    return rng.randint(16, 255)


class IconPool:
    """The installed themes' PNG icons by side, in a fixed order."""

    def __init__(self) -> None:
        self.by_side: dict = {}
        for theme in ICON_THEMES:
            for folder, subfolders, files in os.walk(theme):
                subfolders.sort()
                match = re.search(r"/(\d+)x(\d+)(/|$)", folder + "/")
                if not match or match.group(1) != match.group(2):
                    continue
                side = int(match.group(1))
                for name in sorted(files):
                    if name.endswith(".png"):
                        self.by_side.setdefault(side, []).append(os.path.join(folder, name))
        # A size with only a few icons would give the same picture over and over.
        self.by_side = {side: paths for side, paths in self.by_side.items() if len(paths) >= 20}
        self.sides = sorted(self.by_side)

    def __bool__(self) -> bool:
        return bool(self.sides)

    def source(self, rng: random.Random, side: int):
        """A file to use as it is (its side is `side`), or else a picture made from a larger icon."""
        if side in self.by_side and rng.random() < 0.7:
            return rng.choice(self.by_side[side])
        larger = [s for s in self.sides if s >= side] or self.sides[-1:]
        # The smallest larger icon is the usual source; now and then a much larger one.
        pool_side = larger[0] if rng.random() < 0.6 else rng.choice(larger)
        with Image.open(rng.choice(self.by_side[pool_side])) as icon:
            image = icon.convert("RGBA")
        if rng.random() < 0.2 and image.width >= 2 * side:
            # A detail: enlarged part of the icon, cut to the size.
            zoom = image.resize((side * 2, side * 2), Image.LANCZOS)
            x, y = rng.randrange(side + 1), rng.randrange(side + 1)
            return zoom.crop((x, y, x + side, y + side))
        return image.resize((side, side), Image.LANCZOS)


def colour(rng: random.Random, alpha: int = 255) -> tuple:
    return (rng.randrange(256), rng.randrange(256), rng.randrange(256), alpha)


def soft_mask(rng: random.Random, side: int) -> Image.Image:
    """An alpha mask of a rounded square or a circle with anti-aliased, sometimes blurred edges."""
    scale = 4
    big = Image.new("L", (side * scale, side * scale), 0)
    draw = ImageDraw.Draw(big)
    inset = rng.randrange(0, max(1, side // 8) + 1) * scale
    box = [inset, inset, side * scale - 1 - inset, side * scale - 1 - inset]
    if rng.random() < 0.5:
        draw.ellipse(box, fill=255)
    else:
        draw.rounded_rectangle(box, radius=rng.randrange(1, side // 3 + 2) * scale, fill=255)
    mask = big.resize((side, side), Image.LANCZOS)
    if rng.random() < 0.4:
        mask = mask.filter(ImageFilter.GaussianBlur(max(0.6, side / rng.choice([24, 48, 96]))))
    return mask


def shapes(rng: random.Random, side: int) -> Image.Image:
    """Anti-aliased shapes over a clear background with a soft drop shadow."""
    scale = 4
    big_side = side * scale
    layer = Image.new("RGBA", (big_side, big_side), (0, 0, 0, 0))
    for _ in range(rng.randint(2, 6)):
        shape = Image.new("RGBA", (big_side, big_side), (0, 0, 0, 0))
        draw = ImageDraw.Draw(shape)
        x0, y0 = rng.randrange(big_side * 3 // 4), rng.randrange(big_side * 3 // 4)
        x1 = min(big_side - 1, x0 + rng.randrange(big_side // 6, big_side))
        y1 = min(big_side - 1, y0 + rng.randrange(big_side // 6, big_side))
        fill = colour(rng, rng.choice([255, 255, 255, 200, 120]))
        outline = colour(rng) if rng.random() < 0.4 else None
        width = max(1, scale * rng.randint(1, max(1, side // 16)))
        kind = rng.randrange(4)
        if kind == 0:
            draw.ellipse([x0, y0, x1, y1], fill=fill, outline=outline, width=width)
        elif kind == 1:
            draw.rounded_rectangle([x0, y0, x1, y1], radius=(x1 - x0) // 5, fill=fill, outline=outline,
                                   width=width)
        elif kind == 2:
            points = [(rng.randrange(big_side), rng.randrange(big_side)) for _ in range(rng.randint(3, 6))]
            draw.polygon(points, fill=fill, outline=outline)
        else:
            draw.line([(x0, y0), (x1, y1)], fill=fill, width=width * 2)
        layer = Image.alpha_composite(layer, shape)
    image = layer.resize((side, side), Image.LANCZOS)
    shadow_alpha = image.getchannel("A").filter(ImageFilter.GaussianBlur(max(0.8, side / 28)))
    shadow_alpha = shadow_alpha.point(lambda a: a * 2 // 5)
    shadow = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    offset = max(1, side // 24)
    shadow.paste((0, 0, 0, 255), (offset, offset, side, side),
                 shadow_alpha.crop((0, 0, side - offset, side - offset)))
    return Image.alpha_composite(shadow, image)


def gradient(rng: random.Random, side: int) -> Image.Image:
    """Two colours blended linearly or radially, with a gloss and a soft-edged outline."""
    if rng.random() < 0.5:
        ramp = Image.linear_gradient("L").rotate(rng.randrange(360), resample=Image.BICUBIC, expand=False,
                                                  fillcolor=rng.choice([0, 255]))
    else:
        ramp = Image.radial_gradient("L")
        centre = rng.randrange(32, 224), rng.randrange(32, 224)
        ramp = ramp.transform(ramp.size, Image.AFFINE, (1, 0, 128 - centre[0], 0, 1, 128 - centre[1]),
                              resample=Image.BILINEAR, fillcolor=255)
    ramp = ramp.resize((side, side), Image.BICUBIC)
    image = Image.composite(Image.new("RGBA", (side, side), colour(rng)),
                            Image.new("RGBA", (side, side), colour(rng)), ramp)
    if rng.random() < 0.5:
        gloss = Image.linear_gradient("L").resize((side, side // 2 or 1)).point(lambda v: (255 - v) // 3)
        white = Image.new("RGBA", gloss.size, (255, 255, 255, 255))
        top = image.crop((0, 0, side, gloss.height))
        image.paste(Image.composite(white, top, gloss), (0, 0))
    if rng.random() < 0.8:
        image.putalpha(soft_mask(rng, side))
    return image


def photo(rng: random.Random, side: int) -> Image.Image:
    """Smooth noise over several octaves with fine grain: many colours, like a photo or a texture."""
    image = None
    weight_sum = 0.0
    for cells, weight in ((3, 1.0), (6, 0.6), (12, 0.35), (24, 0.2)):
        octave = Image.frombytes("RGB", (cells, cells), rng.randbytes(cells * cells * 3))
        octave = octave.resize((side, side), Image.BICUBIC)
        if image is None:
            image = octave
        else:
            image = Image.blend(image, octave, weight / (weight_sum + weight))
        weight_sum += weight
    grain = Image.frombytes("RGB", (side, side), rng.randbytes(side * side * 3))
    image = Image.blend(image, grain, rng.choice([0.03, 0.06, 0.1]))
    if rng.random() < 0.3:
        # A texture: stripes at an angle, laid over the noise.
        stripes = Image.linear_gradient("L").point(lambda v: 255 if (v // 16) % 2 else 90)
        stripes = stripes.rotate(rng.randrange(180), resample=Image.BICUBIC).resize((side, side), Image.LANCZOS)
        image = ImageChops.multiply(image, Image.merge("RGB", [stripes] * 3))
    if rng.random() < 0.6:
        return image  # opaque, stored as RGB like most photos
    image = image.convert("RGBA")
    image.putalpha(soft_mask(rng, side))
    return image


MAKERS = {"shapes": shapes, "gradient": gradient, "photo": photo}


def picture(rng: random.Random, icons: IconPool, side: int):
    """A picture of `side` pixels, or the path of an installed icon of that size to copy."""
    kind = rng.choice(KINDS)
    if kind == "icon" and not icons:
        kind = "shapes"
    if kind == "icon":
        return icons.source(rng, side)
    return MAKERS[kind](rng, side)


def save(made, path: str) -> None:
    if isinstance(made, str):
        shutil.copyfile(made, path)
    else:
        made.save(path)


def loop_icotool(sources: list, target: str) -> None:
    for path in sources:
        base = os.path.splitext(os.path.basename(path))[0]
        subprocess.run(["icotool", "-c", "-o", os.path.join(target, base + ".ico"), path], check=True)


def make_inputs(work: str, count: int, libraries: int, seed: int) -> None:
    """Makes WORK/png, WORK/ico and WORK/dll unless the last run made them with the same settings."""
    stamp_path = os.path.join(work, "inputs.stamp")
    stamp = f"sources 2, count {count}, libraries {libraries}, seed {seed}\n"
    if os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return
    for folder in ("png", "ico", "dll", "dll-build"):
        shutil.rmtree(os.path.join(work, folder), ignore_errors=True)
        os.makedirs(os.path.join(work, folder))
    rng = random.Random(seed)
    icons = IconPool()
    if not icons:
        print("warning: no icons under /usr/share/icons; making shapes instead", flush=True)

    print(f"making {count} PNG pictures of 16 to 256 pixels", flush=True)
    pngs = []
    for i in range(count):
        path = os.path.join(work, "png", f"pic{i:05d}.png")
        save(picture(rng, icons, pick_side(rng)), path)
        pngs.append(path)

    # Icons made by another program (icotool: 32-bit bitmaps), so decoding is not of our own files.
    print(f"making {count} icons with icotool", flush=True)
    loop_icotool(pngs, os.path.join(work, "ico"))

    # Ten groups in each library, of 16, 32, 48 and 256 (PNG) images, from 40 pictures.
    print(f"making {libraries} libraries with x86_64-w64-mingw32-windres", flush=True)
    build = os.path.join(work, "dll-build")
    groups = []
    for g in range(40):
        made = picture(rng, icons, 256)
        base = Image.open(made).convert("RGBA") if isinstance(made, str) else made.convert("RGBA")
        files = []
        for side in (16, 32, 48, 256):
            path = os.path.join(build, f"g{g}_{side}.png")
            (base if side == 256 else base.resize((side, side), Image.LANCZOS)).save(path)
            files.append(path)
        ico = os.path.join(build, f"g{g}.ico")
        subprocess.run(["icotool", "-c", "-o", ico] + files[:3] + ["-r", files[3]], check=True)
        groups.append(ico)
    for d in range(libraries):
        rc = os.path.join(build, f"lib{d}.rc")
        with open(rc, "w") as out:
            for k in range(10):
                name = f"{k + 1}" if k % 3 else f"GROUP{k}"
                out.write(f'{name} ICON "{groups[(d * 7 + k) % len(groups)]}"\n')
        obj = os.path.join(build, f"lib{d}.o")
        subprocess.run(["x86_64-w64-mingw32-windres", "--preprocessor=cpp", rc, "-O", "coff", "-o", obj],
                       check=True)
        subprocess.run(["x86_64-w64-mingw32-ld", "--dll", "-e", "0", "-o",
                        os.path.join(work, "dll", f"lib{d:04d}.dll"), obj], check=True)
    with open(stamp_path, "w") as f:
        f.write(stamp)
