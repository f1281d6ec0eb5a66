"""Pillow's side of the benchmark, as a Pillow user would script a batch on two cores: one
process handing the files to a pool of two worker processes.

Usage: pillow_worker.py single|multi|decode IN_DIR OUT_DIR [PROCESSES]
       pillow_worker.py one IN_FILE OUT_FILE      (one file, no pool)"""

import multiprocessing
import os
import sys

from PIL import Image

SIZES = [(16, 16), (32, 32), (48, 48), (256, 256)]


def convert(mode: str, source: str, target: str) -> None:
    with Image.open(source) as image:
        if mode == "single":
            image.save(target, sizes=[image.size])
        elif mode == "multi":
            # Pillow leaves out sizes above the picture's own, so small pictures are
            # enlarged first to get every size, as the other tools give.
            picture = image.convert("RGBA")
            if picture.size != (256, 256):
                picture = picture.resize((256, 256), Image.LANCZOS)
            picture.save(target, sizes=SIZES)
        else:
            image.save(target)


def job(task: tuple) -> None:
    convert(*task)


def main() -> None:
    mode, source, target = sys.argv[1:4]
    if mode == "one":
        convert("single", source, target)
        return
    processes = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    suffix, out_suffix = (".ico", ".png") if mode == "decode" else (".png", ".ico")
    tasks = [(mode, os.path.join(source, name), os.path.join(target, name[: -len(suffix)] + out_suffix))
             for name in sorted(os.listdir(source)) if name.endswith(suffix)]
    with multiprocessing.get_context("fork").Pool(processes) as pool:
        for _ in pool.imap_unordered(job, tasks, chunksize=8):
            pass


if __name__ == "__main__":
    main()
