"""Pillow's side of the benchmark: one Python process looping over the files, as a Pillow user
would script it. Usage: pillow_worker.py single|multi|decode IN_DIR OUT_DIR"""

import os
import sys

from PIL import Image

SIZES = [(16, 16), (32, 32), (48, 48), (256, 256)]


def main() -> None:
    mode, source, target = sys.argv[1:4]
    suffix = ".png" if mode != "decode" else ".ico"
    for name in sorted(os.listdir(source)):
        if not name.endswith(suffix):
            continue
        base = name[: -len(suffix)]
        with Image.open(os.path.join(source, name)) as image:
            if mode == "single":
                image.save(os.path.join(target, base + ".ico"), sizes=[image.size])
            elif mode == "multi":
                # Pillow leaves out sizes above the picture's own, so small pictures are
                # enlarged first to get every size, as the other tools give.
                picture = image.convert("RGBA")
                if picture.size != (256, 256):
                    picture = picture.resize((256, 256), Image.LANCZOS)
                picture.save(os.path.join(target, base + ".ico"), sizes=SIZES)
            else:
                image.save(os.path.join(target, base + ".png"))


if __name__ == "__main__":
    main()
