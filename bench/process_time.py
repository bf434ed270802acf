"""The time one command of a benchmark takes, measured for that process
(and the children it waited for) alone: wait4's resource usage."""
import os
import subprocess
import time


def timed(argv, cwd, env=None):
    """Wall and CPU seconds (user + system) of the command; raises when it fails."""
    start = time.monotonic()
    p = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        raise RuntimeError("%s failed (status %d)" % (" ".join(argv), status))
    return wall, usage.ru_utime + usage.ru_stime


def cpu(argv, cwd):
    """CPU seconds of the command."""
    return timed(argv, cwd)[1]
