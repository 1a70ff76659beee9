"""What cmake --install puts where, and that it works from there: both programs, the data
files, the examples, the manual pages (the same options and texts as --help, and man reads
them without a warning), the bash and zsh completion of quarv-render (options, values and
file names by extension), the desktop entry and its icon."""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from render_support import BUILD, SOURCE, check, finish  # noqa: E402

GUI = os.path.exists(os.path.join(BUILD, "quarv"))


def help_items(text):
    """The (term, text) pairs of --help's sections, their wrapped lines joined."""
    items = []
    column = None
    for line in text.splitlines():
        if not line.startswith(" "):  # the usage line, a section's title, a blank line
            column = None
            continue
        if column is None:
            column = re.match(r"( +\S.*?)  +\S", line).end() - 1
        if len(line) - len(line.lstrip()) >= column:
            items[-1][1] += " " + line.strip()
        else:
            items.append([line[:column].strip(), line[column:].strip()])
    return [(term, text.strip()) for term, text in items]


def man_items(roff):
    """The (term, text) pairs of the manual's .TP entries, the markup taken out."""
    lines = roff.splitlines()
    items = []
    for i, line in enumerate(lines):
        if line == ".TP":
            term, text = lines[i + 1], lines[i + 2]
            plain = [re.sub(r"\\f[BIR]", "", s).replace("\\-", "-").replace("\\e", "\\")
                     .replace("\\&", "") for s in (term, text)]
            items.append((plain[0], plain[1]))
    return items


with tempfile.TemporaryDirectory(prefix="quarv-install-") as d:
    prefix = os.path.join(d, "prefix")
    done = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix],
                          capture_output=True, text=True)
    check(done.returncode == 0, f"cmake --install: {done.stderr}")
    share = os.path.join(prefix, "share")
    wanted = ["bin/quarv-render", "share/man/man1/quarv-render.1.gz",
              "share/bash-completion/completions/quarv-render",
              "share/zsh/vendor-completions/_quarv-render",
              "share/quarv/examples/plant.ls", "share/quarv/examples/maps.ini"]
    if GUI:
        wanted += ["bin/quarv", "share/quarv/quarv.dat", "share/quarv/help.dat",
                   "share/man/man1/quarv.1.gz", "share/applications/quarv.desktop",
                   "share/icons/hicolor/scalable/apps/quarv.svg"]
    for name in wanted:
        check(os.path.isfile(os.path.join(prefix, name)), f"not installed: {name}")

    # The manual says what --help says, option by option, for both programs.
    for program in (["quarv-render", "quarv"] if GUI else ["quarv-render"]):
        page = os.path.join(share, "man", "man1", program + ".1.gz")
        if not os.path.exists(page):
            continue
        with gzip.open(page, "rt") as f:
            roff = f.read()
        shown = subprocess.run([os.path.join(prefix, "bin", program), "--help"],
                               capture_output=True, text=True, timeout=30).stdout
        check(help_items(shown) == man_items(roff),
              f"{program}: the manual and --help differ:\n{help_items(shown)}\n{man_items(roff)}")
        check(len(man_items(roff)) > 10, f"{program}: the manual lists too little")
        rendered = subprocess.run(["man", "--warnings", "-l", page], capture_output=True,
                                  text=True, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING=""))
        check(rendered.returncode == 0 and rendered.stderr == "",
              f"man {program}: {rendered.returncode} {rendered.stderr!r}")
        check("EXIT STATUS" in rendered.stdout and "ENVIRONMENT" in rendered.stdout,
              f"man {program}: sections missing")

    # The installed quarv-render works from any folder, standard input to standard output.
    work = os.path.join(d, "work")
    os.mkdir(work)
    rules = open(os.path.join(SOURCE, "examples", "plant.ls"), "rb").read()
    done = subprocess.run([os.path.join(prefix, "bin", "quarv-render"), "-q", "-s", "1", "-"],
                          input=rules, capture_output=True, cwd=work, timeout=60)
    check(done.returncode == 0 and done.stdout[:4] == b"MThd", f"installed: {done.stderr!r}")

    # bash: the options, a value list, file names by extension, the rule files.
    completion = os.path.join(share, "bash-completion", "completions", "quarv-render")
    loader = "/usr/share/bash-completion/bash_completion"
    if os.path.exists(loader):
        for name in ("a.ini", "b.map", "c.ls", "d.qv", "e.mid", "f.txt"):
            open(os.path.join(work, name), "w").close()
        os.mkdir(os.path.join(work, "sub"))
        for line, offered in [
            ("quarv-render --plan", {"--plane"}), ("quarv-render --pl", {"--plane", "--play"}),
            ("quarv-render --plane ", {"xy", "zy", "zx"}),
            ("quarv-render --size=", {"1", "2", "3", "4", "8"}),
            ("quarv-render -m ", {"a.ini", "b.map", "sub"}),
            ("quarv-render --map=", {"a.ini", "b.map", "sub"}),
            ("quarv-render -o ", {"e.mid", "sub"}),
            ("quarv-render -d ", set()),
            ("quarv-render -q ", {"c.ls", "d.qv", "sub"}),
        ]:
            script = (f"source {loader}; source {completion}; cd {work}; "
                      f"COMP_LINE='{line}'; COMP_POINT=${{#COMP_LINE}}; "
                      f"read -ra COMP_WORDS <<< \"$COMP_LINE\"; "
                      f"[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); "
                      f"COMP_CWORD=$(( ${{#COMP_WORDS[@]}} - 1 )); "
                      f"COMP_WORDBREAKS=$' \\t\\n\"\\'><=;|&(:'; "
                      f"_quarv_render quarv-render; printf '%s\\n' \"${{COMPREPLY[@]}}\"")
            done = subprocess.run(["bash", "-c", script], capture_output=True, text=True)
            got = {w.rstrip("/") for w in done.stdout.split()}
            check(got == offered, f"bash {line!r}: {got} {done.stderr!r}")
    else:
        print("skipped: bash completion (bash-completion is not installed)")
    zsh = shutil.which("zsh")
    zsh_file = os.path.join(share, "zsh", "vendor-completions", "_quarv-render")
    if zsh:
        done = subprocess.run([zsh, "-n", zsh_file], capture_output=True, text=True)
        check(done.returncode == 0, f"zsh -n: {done.stderr}")
    else:
        print("skipped: zsh completion (zsh is not installed)")

    if GUI:
        desktop = os.path.join(share, "applications", "quarv.desktop")
        if shutil.which("desktop-file-validate"):
            done = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
            check(done.returncode == 0 and done.stdout == "", f"desktop entry: {done.stdout}")
        else:
            print("skipped: desktop-file-validate is not installed")

finish()
