#!/usr/bin/env python3
"""End-to-end checks of KARVO through real terminals (tmux).

    python3 tests/e2e/run_e2e.py [--bin DIR] [--keep] [scenario ...]

Each scenario works in a fresh temporary menu directory with the three
programs from the build tree; one line per scenario, then a summary.
"""

import argparse
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import scenario_day_two  # noqa: E402
import scenario_edit  # noqa: E402
import scenario_faults  # noqa: E402
import scenario_first_hour  # noqa: E402
import scenario_frames  # noqa: E402
import scenario_karvosh  # noqa: E402
import scenario_input  # noqa: E402
import scenario_launch  # noqa: E402
import scenario_locator  # noqa: E402
import scenario_meaning  # noqa: E402
import scenario_menutext  # noqa: E402
import scenario_names  # noqa: E402
import scenario_options  # noqa: E402
import scenario_safety  # noqa: E402
import scenario_start  # noqa: E402

SCENARIOS = [
    ("first-run-and-menus", scenario_start.scenario_first_run_and_menus),
    ("terminal-types-and-sizes", scenario_start.scenario_terminals),
    ("stored-line-count", scenario_start.scenario_stored_line_count),
    ("editing-session", scenario_edit.scenario_editing_session),
    ("passwords", scenario_edit.scenario_passwords),
    ("launch-chain", scenario_launch.scenario_launch_chain),
    ("long-listing", scenario_locator.scenario_long_listing),
    ("options-video-calculator", scenario_options.scenario_options),
    ("demo-menu", scenario_options.scenario_demo_menu),
    ("signals", scenario_faults.scenario_signals),
    ("resize", scenario_faults.scenario_resize),
    ("read-only-menu-dir", scenario_faults.scenario_read_only),
    ("full-disk", scenario_faults.scenario_full_disk),
    ("karvosh-prompt", scenario_faults.scenario_karvosh_prompt),
    ("stale-hand-back", scenario_faults.scenario_stale_hand_back),
    ("sizes-80x24-100x40", scenario_first_hour.scenario_sizes),
    ("small-terminal-waits", scenario_first_hour.scenario_small_start),
    ("esc-while-too-small", scenario_first_hour.scenario_esc_while_small),
    ("start-from-a-shell", scenario_first_hour.scenario_from_shell),
    ("help-writes-nothing", scenario_first_hour.scenario_help),
    ("right-button-and-frame", scenario_first_hour.scenario_mouse_mends),
    ("new-page-placeholder", scenario_first_hour.scenario_new_page_placeholder),
    ("program-named-1", scenario_first_hour.scenario_program_named_1),
    ("resize-every-screen", scenario_first_hour.scenario_resize_everywhere),
    ("karvosh-text-and-quotes", scenario_karvosh.scenario_text_and_quotes),
    ("karvosh-sane-terminal", scenario_karvosh.scenario_sane_terminal),
    ("karvosh-menu-killed", scenario_karvosh.scenario_menu_killed),
    ("karvosh-hang-up-ignored", scenario_karvosh.scenario_hang_up_ignored),
    ("karvosh-self-call", scenario_karvosh.scenario_self_call),
    ("karvosh-ctrl-z", scenario_karvosh.scenario_ctrl_z),
    ("relaunch-without-terminal", scenario_safety.scenario_relaunch_without_terminal),
    ("relaunch-after-failing-start", scenario_safety.scenario_relaunch_after_failing_start),
    ("files-not-the-menus", scenario_safety.scenario_files_that_are_not_the_menus),
    ("two-menus", scenario_safety.scenario_two_menus),
    ("zero-filled-passwords", scenario_safety.scenario_zero_filled_passwords),
    ("read-only-mount-full-disk", scenario_safety.scenario_read_only_mount_and_full_disk),
    ("relaunch-on-read-only-disk", scenario_safety.scenario_relaunch_on_read_only_disk),
    ("stable-names", scenario_names.scenario_stable_names),
    ("start-outside-drives", scenario_names.scenario_start_outside_drives),
    ("photo-viewer-any-store", scenario_meaning.scenario_photo_viewer),
    ("drive-map-travels", scenario_meaning.scenario_drive_map),
    ("copied-menu-returns", scenario_meaning.scenario_copied_menu),
    ("nested-menu-from-shell", scenario_meaning.scenario_nested_menu),
    ("writable-by-others", scenario_meaning.scenario_writable_by_others),
    ("menu-text-import-launch", scenario_menutext.scenario_import_and_launch),
    ("menu-text-add-env", scenario_menutext.scenario_add_env),
    ("menu-text-refusals", scenario_menutext.scenario_refusals),
    ("damaged-password", scenario_menutext.scenario_damaged_password),
    ("typed-names-and-end", scenario_day_two.scenario_typed_names_and_end),
    ("cancel-changes-nothing", scenario_day_two.scenario_cancel_changes_nothing),
    ("failures-are-seen", scenario_day_two.scenario_failures_are_seen),
    ("path-programs-start-at-home", scenario_day_two.scenario_path_programs_start_at_home),
    ("missing-page-refused", scenario_day_two.scenario_missing_page_refused),
    ("names-beyond-ascii", scenario_day_two.scenario_names_beyond_ascii),
    ("import-desktop", scenario_day_two.scenario_import_desktop),
    ("uneven-input", scenario_input.scenario_uneven_input),
    ("terminal-loss", scenario_input.scenario_terminal_loss),
    ("command-processor-killed", scenario_input.scenario_processor_killed),
    ("terminal-kinds", scenario_frames.scenario_terminal_kinds),
    ("every-input-answered", scenario_frames.scenario_sweep),
    ("bad-input", scenario_frames.scenario_bad_input),
    ("100x40-to-80x24-launch", scenario_frames.scenario_window_made_smaller),
    ("gnu-screen", scenario_frames.scenario_gnu_screen),
    ("uninstalled-utf8-locale", scenario_frames.scenario_uninstalled_utf8_locale),
]


class Context:
    def __init__(self, bindir, fixtures, keep):
        self.bindir = bindir
        self.fixtures = fixtures
        self.keep = keep
        self.menus = []

    def menu(self):
        m = harness.Menu(self.bindir, self.keep, self.fixtures)
        self.menus.append(m)
        return m

    def cleanup(self):
        for m in self.menus:
            m.cleanup()
        self.menus = []


def main():
    root = os.path.dirname(os.path.dirname(HERE))
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.environ.get("KARVO_BIN_DIR", os.path.join(root, "build", "bin")))
    ap.add_argument("--fixtures", help="the folder of test_e2e_fixture (default: tests/bin beside the programs' bin)")
    ap.add_argument("--keep", action="store_true", help="keep the temporary menu directories")
    ap.add_argument("only", nargs="*", help="names of scenarios to run")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    fixtures = os.path.abspath(args.fixtures or os.path.join(bindir, "..", "tests", "bin"))
    for prog in ("karvo", "karvo0", "karvosh"):
        if not os.access(os.path.join(bindir, prog), os.X_OK):
            print("missing program %s in %s" % (prog, bindir))
            return 2
    if not shutil.which("tmux"):
        print("tmux is not installed")
        return 2
    passed = failed = 0
    harness.start_server()
    try:
        for name, fn in SCENARIOS:
            if args.only and name not in args.only:
                continue
            ctx = Context(bindir, fixtures, args.keep)
            start = time.time()
            harness.SOFT.clear()
            try:
                fn(ctx)
                if harness.SOFT:
                    raise harness.Failure("; ".join(harness.SOFT))
                passed += 1
                print("PASS %-26s %5.1fs" % (name, time.time() - start), flush=True)
            except harness.Skip as e:
                passed += 1
                print("SKIP %-26s %s" % (name, e), flush=True)
            except harness.Failure as e:
                if os.environ.get("KARVO_E2E_TRACE"): traceback.print_exc()
                failed += 1
                print("FAIL %-26s %s" % (name, e), flush=True)
            except Exception:  # a fault of the suite itself counts as a failure
                failed += 1
                print("FAIL %-26s %s" % (name, traceback.format_exc()), flush=True)
            finally:
                ctx.cleanup()
    finally:
        harness.kill_server()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
