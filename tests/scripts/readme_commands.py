"""The README's quarv-render commands (and the other programs' that write files) leave
the work tree clean: run in a copy that is a git repository of its own, everything they
write is covered by .gitignore. The commands that play or wait for saves are left out."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import BUILD, SOURCE, check, finish  # noqa: E402

if not shutil.which("git"):
    print("skipped: git is missing")
    sys.exit(77)


def readme_commands():
    """The indented command lines of the README, continuations joined."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        lines = f.read().splitlines()
    commands, pending = [], ""
    for line in lines:
        if not line.startswith("    ") and not pending:
            continue
        text = line.strip()
        if text.endswith("\\"):
            pending += text[:-1] + " "
            continue
        commands.append(pending + text)
        pending = ""
    return commands


def wanted(command):
    if any(word in command for word in ("--watch", "--play", "--help", "timidity")):
        return False
    program = command.split()[0]
    if program == "parallel":
        return shutil.which("parallel") is not None
    if program == "fluidsynth":
        return " -F " in command and shutil.which("fluidsynth") is not None
    return program == "build/quarv-render"


with tempfile.TemporaryDirectory(prefix="quarv-readme-") as d:
    for name in ("README.md", ".gitignore"):
        shutil.copy(os.path.join(SOURCE, name), d)
    shutil.copytree(os.path.join(SOURCE, "examples"), os.path.join(d, "examples"))
    os.symlink(BUILD, os.path.join(d, "build"))
    git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-C", d]
    subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "-A"], check=True)
    subprocess.run(git + ["commit", "-qm", "tree"], check=True)
    ran = 0
    for command in filter(wanted, readme_commands()):
        command = command.split("  #")[0]
        if command.startswith("parallel "):
            command = command.replace("parallel ", "parallel --will-cite ", 1)
        done = subprocess.run(["bash", "-c", command], cwd=d, capture_output=True, text=True,
                              timeout=300, stdin=subprocess.DEVNULL)
        check(done.returncode == 0, f"{command}: {done.returncode} {done.stderr[-300:]}")
        ran += 1
    check(ran >= 10, f"only {ran} commands of the README were run")
    status = subprocess.run(git + ["status", "--porcelain", "--untracked-files=all"],
                            capture_output=True, text=True, check=True).stdout
    check(status == "", "the README's commands left files git sees:\n" + status)

finish()
