#!/usr/bin/env bash
# shellcheck disable=SC2317  # the functions below run through check
# Desktop smoke test: the real caravell in an Xvfb window. It must show the UI
# (READY and a screenshot that is more than one colour), hand a second start
# over to the running one, and stop cleanly on SIGTERM. Then, against the
# stand-in servers, it must log in by itself with a remembered login and show
# the application shell (screenshot build/artifacts/desktop-shell.png), and send
# feedback with a screenshot of the window from the feedback form. Last, it drags an
# appointment one day on in the calendar with real mouse events, and the core has it
# moved (screenshot build/artifacts/desktop-calendar.png). Then it writes a session's protocol
# with umlauts, finds it again after a reload, copies a block without a page error, and the
# core has the text (screenshot build/artifacts/desktop-protocol.png). Last, it draws a stroke
# in that protocol from the slash menu's "Zeichnung" with the mouse, finds it after a reload,
# keeps it through Escape in full screen, and the core has it (screenshots
# build/artifacts/desktop-drawing.png and desktop-drawing-fullscreen.png).
# CARAVELL_BUILD_DIR picks another build directory (default: build/).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${CARAVELL_BUILD_DIR:-$root/build}

if [ -z "${CARAVELL_SMOKE_IN_XVFB:-}" ]; then
  CARAVELL_SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

# WebEngine as root under Xvfb: no sandbox, no GPU. The shipped app keeps both.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"

bin=$build/bin/caravell
shot=$build/artifacts/desktop-smoke.png
data=$(mktemp -d "${TMPDIR:-/tmp}/caravell-smoke.XXXXXX")
out=$data.out
first=""
passed=0
failed=0

shell_data=""
shell_out=""
devstack=""
serve=""

cleanup() {
  [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
  [ -n "$serve" ] && kill -KILL "$serve" 2>/dev/null
  [ -n "$devstack" ] && kill -KILL "$devstack" 2>/dev/null
  [ -n "${feedback_window:-}" ] && kill -KILL "$feedback_window" 2>/dev/null
  [ -n "${calendar_window:-}" ] && kill -KILL "$calendar_window" 2>/dev/null
  [ -n "${protocol_window:-}" ] && kill -KILL "$protocol_window" 2>/dev/null
  [ -n "${drawing_window:-}" ] && kill -KILL "$drawing_window" 2>/dev/null
  rm -rf "$data" "$out"
  [ -n "$shell_data" ] && rm -rf "$shell_data" "$shell_out" "$shell_data.devstack" "$shell_data.serve"
}
trap cleanup EXIT

check() {
  local name=$1; shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok - $name"
  else
    failed=$((failed + 1)); echo "FAILED - $name"
  fi
}

finish() {
  if [ "$failed" -gt 0 ] && [ -f "$out" ]; then
    echo "----- output of the first caravell -----"
    tail -n 40 "$out"
  fi
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# Waits up to $2 seconds for a line starting with $1 in the first program's output.
wait_for_line() {
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -q "^$1" "$out" && return 0
    kill -0 "$first" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# caravell processes (not their web engine helpers) running on our data directory.
instances() {
  local n=0 pid
  for pid in $(pgrep -x caravell); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--data-dir $data " && n=$((n + 1))
  done
  echo "$n"
}

shot_has_content() {
  [ -s "$shot" ] && [ "$(identify -format '%k' "$shot" 2>/dev/null || echo 0)" -gt 1 ]
}

first_exits_cleanly() {
  kill -TERM "$first" 2>/dev/null || return 1
  local deadline=$((SECONDS + 20))
  while kill -0 "$first" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  kill -0 "$first" 2>/dev/null && return 1
  wait "$first"
  local rc=$?
  first=""
  [ "$rc" -eq 0 ]
}

check "caravell is built" test -x "$bin"
[ "$failed" -eq 0 ] || finish

mkdir -p "$(dirname "$shot")"
rm -f "$shot"
"$bin" --data-dir "$data" --screenshot "$shot" >"$out" 2>&1 &
first=$!

check "the page says READY" wait_for_line READY 60
[ "$failed" -eq 0 ] || finish
check "a screenshot is written" wait_for_line "SCREENSHOT " 30
check "the screenshot is not one flat colour" shot_has_content

second_out=$(timeout 20 "$bin" --data-dir "$data" 2>&1)
second_rc=$?
check "a second start exits 0" test "$second_rc" -eq 0
check "the second start says so" grep -q "already running" <<<"$second_out"
check "exactly one caravell remains" test "$(instances)" -eq 1
check "the first one came forward" wait_for_line ".*Rejected duplicate app instance; focused existing main window" 10

check "SIGTERM ends the first one with 0" first_exits_cleanly

# ---- The logged-in shell in the real window ----
# caravell-serve logs in once with "remember me" against caravell-devstack; the window,
# started on the same data folder, then logs in by itself before its first screen.
devstack_bin=$build/bin/caravell-devstack
serve_bin=$build/bin/caravell-serve
shell_shot=$build/artifacts/desktop-shell.png
shell_user=smoke-anna
shell_password=smoke-geheim-123
shell_data=$(mktemp -d "${TMPDIR:-/tmp}/caravell-smoke-shell.XXXXXX")
shell_out=$shell_data.out
servers=""

# Waits up to $3 seconds for a line matching the pattern $2 in file $1 and prints it.
first_line_matching() {
  local deadline=$((SECONDS + $3)) line
  while [ "$SECONDS" -lt "$deadline" ]; do
    line=$(grep -m1 -E "$2" "$1" 2>/dev/null) && { echo "$line"; return 0; }
    sleep 0.2
  done
  return 1
}

start_devstack() {
  "$devstack_bin" --port 0 --user "$shell_user:$shell_password" >"$shell_data.devstack" 2>&1 &
  devstack=$!
  servers=$(first_line_matching "$shell_data.devstack" '^http://127\.0\.0\.1:[0-9]+$' 20) || return 1
}

# One login with "remember me" through caravell-serve, which then stops.
remember_login() {
  local token address answer rc
  token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  "$serve_bin" --data-dir "$shell_data" --port 0 --token "$token" --servers "$servers" >"$shell_data.serve" 2>&1 &
  serve=$!
  address=$(first_line_matching "$shell_data.serve" '^http://127\.0\.0\.1:[0-9]+/\?token=' 20) || return 1
  answer=$(ORIGIN=${address%%/\?token=*} TOKEN=$token USER_NAME=$shell_user USER_PASSWORD=$shell_password node -e '
    fetch(`${process.env.ORIGIN}/api/invoke/auth.login`, {
      method: "POST",
      headers: { Authorization: `Bearer ${process.env.TOKEN}`, "Content-Type": "application/json" },
      body: JSON.stringify({ loginIdentifier: process.env.USER_NAME, password: process.env.USER_PASSWORD, rememberMe: true }),
    }).then((r) => r.json()).then((a) => console.log(a.ok ? a.value.status : JSON.stringify(a)), (e) => console.log(String(e)));')
  kill -TERM "$serve" 2>/dev/null
  wait "$serve"
  rc=$?
  serve=""
  [ "$answer" = authenticated ] || { echo "login through caravell-serve: $answer"; return 1; }
  [ "$rc" -eq 0 ]
}

shell_window_runs() {
  rm -f "$shell_shot"
  timeout 90 "$bin" --data-dir "$shell_data" --servers "$servers" --screenshot "$shell_shot" --quit-when-ready \
    >"$shell_out" 2>&1
}

# The remembered login finished before the page reported its first screen.
logged_in_before_first_screen() {
  local login ready
  login=$(grep -n -m1 'logged in rememberMe' "$shell_out" | cut -d: -f1)
  ready=$(grep -n -m1 '^READY' "$shell_out" | cut -d: -f1)
  [ -n "$login" ] && [ -n "$ready" ] && [ "$login" -lt "$ready" ]
}

# The shell is not the login page: a large part of the window looks different.
shell_is_not_the_login_page() {
  local differing
  [ -s "$shell_shot" ] && [ -s "$shot" ] || return 1
  differing=$(compare -metric AE -fuzz 2% "$shot" "$shell_shot" null: 2>&1 >/dev/null)
  [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -gt 96000 ]
}

check "the stand-in servers start" start_devstack
check "a remembered login is stored" remember_login
if [ "$failed" -eq 0 ]; then
  check "the window logs in by itself and quits after its screenshot" shell_window_runs
  check "the shell screenshot is written" grep -q "^SCREENSHOT $shell_shot" "$shell_out"
  check "the login ran before the first screen" logged_in_before_first_screen
  check "the shell screenshot is not the login page" shell_is_not_the_login_page
  if [ "$failed" -gt 0 ]; then
    echo "----- output of the logged-in caravell -----"
    tail -n 40 "$shell_out"
  fi
fi
# ---- Feedback with a screenshot of the window ----
# The window again, on the remembered login, its page reachable over the web engine's
# debugging port; the form is filled in there and the stand-in collector gets the result.
feedback_window=""
feedback_port=""

feedback_window_starts() {
  feedback_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  curl -s -X DELETE "$servers/errors/api/received" >/dev/null || return 1
  QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$feedback_port "$bin" --data-dir "$shell_data" --servers "$servers" \
    >"$shell_out" 2>&1 &
  feedback_window=$!
  first_line_matching "$shell_out" '^READY' 60 >/dev/null
}

feedback_is_sent_from_the_form() {
  local said
  said=$(cd "$root/e2e" && timeout 60 node --experimental-websocket --no-warnings "$root/host/tests/send_feedback.mjs" \
    "$feedback_port" "Rechnung an klient@example.org mit AT61 1904 3002 3457 3201 hängt")
  [ "$said" = sent ] || { echo "the form: $said"; return 1; }
}

# One feedback item: the message scrubbed, the user's address for an answer, a PNG of the window.
collector_has_scrubbed_feedback_with_a_screenshot() {
  curl -s "$servers/errors/api/received" | node -e '
    let text = "";
    process.stdin.on("data", (d) => (text += d)).on("end", () => {
      const feedback = JSON.parse(text).filter((i) => i.type === "feedback");
      const f = feedback[0] ?? {};
      const shot = (f.attachments ?? [])[0] ?? {};
      const png = Buffer.from(shot.data ?? "", "base64");
      const ok = feedback.length === 1 && f.message === "Rechnung an [email] mit [iban] hängt" &&
        f.contact_email === "'"$shell_user"'@example.org" && shot.content_type === "image/png" &&
        png.subarray(1, 4).toString() === "PNG" && png.length > 10000;
      if (!ok) console.log(JSON.stringify(feedback).slice(0, 400));
      process.exit(ok ? 0 : 1);
    });'
}

if [ "$failed" -eq 0 ]; then
  check "the window starts with its page open to the test" feedback_window_starts
  check "the feedback form sends with a screenshot" feedback_is_sent_from_the_form
  check "the collector has the feedback scrubbed, with a PNG of the window" collector_has_scrubbed_feedback_with_a_screenshot
  if [ -n "$feedback_window" ]; then
    kill -TERM "$feedback_window" 2>/dev/null
    wait "$feedback_window"
    feedback_window=""
  fi
  if [ "$failed" -gt 0 ]; then
    echo "----- output of the feedback window -----"
    tail -n 40 "$shell_out"
  fi
fi

# ---- One drag in the calendar ----
# An appointment made through the core, dragged one day on in the window with real mouse
# events; the core, read again after the window has quit, has it a day later.
calendar_shot=$build/artifacts/desktop-calendar.png
calendar_window=""
calendar_subject="Intervision $(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"
calendar_day=""
calendar_id=""
calendar_start=""

# Runs one core command through caravell-serve on the window's data folder (logged in
# afresh) and prints the answer's value as JSON.
through_core() {
  local token address rc
  token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  "$serve_bin" --data-dir "$shell_data" --port 0 --token "$token" --servers "$servers" >"$shell_data.serve" 2>&1 &
  serve=$!
  address=$(first_line_matching "$shell_data.serve" '^http://127\.0\.0\.1:[0-9]+/\?token=' 20) || return 1
  ORIGIN=${address%%/\?token=*} TOKEN=$token USER_NAME=$shell_user USER_PASSWORD=$shell_password \
    COMMAND=$1 ARGS=$2 node -e '
    const call = (command, args) => fetch(`${process.env.ORIGIN}/api/invoke/${command}`, {
      method: "POST",
      headers: { Authorization: `Bearer ${process.env.TOKEN}`, "Content-Type": "application/json" },
      body: JSON.stringify(args),
    }).then((r) => r.json());
    (async () => {
      const login = await call("auth.login", { loginIdentifier: process.env.USER_NAME, password: process.env.USER_PASSWORD, rememberMe: true });
      if (!login.ok) throw new Error(JSON.stringify(login));
      const answer = await call(process.env.COMMAND, JSON.parse(process.env.ARGS));
      if (!answer.ok) throw new Error(JSON.stringify(answer));
      console.log(JSON.stringify(answer.value));
    })().catch((e) => { console.log(String(e)); process.exit(1); });'
  rc=$?
  kill -TERM "$serve" 2>/dev/null
  wait "$serve"
  serve=""
  return "$rc"
}

# A Tuesday 10:00–11:00 in January of next year: mid-week, far from a clock change.
appointment_is_created() {
  local times answer
  times=$(node -e '
    const d = new Date(new Date().getFullYear() + 1, 0, 12, 10, 0, 0, 0);
    d.setDate(d.getDate() + ((2 - d.getDay() + 7) % 7));
    const pad = (n) => String(n).padStart(2, "0");
    const start = d.getTime() / 1000;
    console.log(`${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${start} ${start + 3600}`);')
  read -r calendar_day calendar_start calendar_end <<<"$times"
  answer=$(through_core calendar.create "{\"subject\":\"$calendar_subject\",\"start\":$calendar_start,\"end\":$calendar_end}") ||
    { echo "calendar.create: $answer"; return 1; }
  calendar_id=$(node -e 'console.log(JSON.parse(process.argv[1]).id ?? "")' "$answer")
  [ -n "$calendar_id" ]
}

calendar_window_starts() {
  local port
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  calendar_port=$port
  QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$port "$bin" --data-dir "$shell_data" --servers "$servers" \
    --open "/calendar?date=$calendar_day" >"$shell_out" 2>&1 &
  calendar_window=$!
  first_line_matching "$shell_out" '^READY' 60 >/dev/null
}

appointment_is_dragged_a_day_on() {
  local said
  rm -f "$calendar_shot"
  said=$(cd "$root/e2e" && timeout 60 node --experimental-websocket --no-warnings "$root/host/tests/drag_appointment.mjs" \
    "$calendar_port" "$calendar_subject" "$calendar_day" "$calendar_shot")
  [ "$said" = moved ] || { echo "the drag: $said"; return 1; }
}

calendar_window_quits() {
  kill -TERM "$calendar_window" 2>/dev/null || return 1
  wait "$calendar_window"
  local rc=$?
  calendar_window=""
  [ "$rc" -eq 0 ]
}

core_has_it_one_day_later() {
  local answer
  answer=$(through_core calendar.getById "{\"id\":\"$calendar_id\"}") || { echo "calendar.getById: $answer"; return 1; }
  node -e '
    const a = JSON.parse(process.argv[1]);
    const ok = a && a.startTime === Number(process.argv[2]) + 86400 && a.endTime - a.startTime === 3600;
    if (!ok) console.log(process.argv[1].slice(0, 400));
    process.exit(ok ? 0 : 1);' "$answer" "$calendar_start"
}

if [ "$failed" -eq 0 ]; then
  check "an appointment is made through the core" appointment_is_created
  check "the window opens the calendar on its day" calendar_window_starts
  check "the appointment is dragged one day on in the window" appointment_is_dragged_a_day_on
  check "the calendar screenshot is written" test -s "$calendar_shot"
  check "the calendar window quits with 0" calendar_window_quits
  check "the core has the appointment exactly one day later" core_has_it_one_day_later
  if [ -n "$calendar_window" ]; then
    kill -TERM "$calendar_window" 2>/dev/null
    wait "$calendar_window"
    calendar_window=""
  fi
  if [ "$failed" -gt 0 ]; then
    echo "----- output of the calendar window -----"
    tail -n 40 "$shell_out"
  fi
fi

# ---- A session's protocol in the editor ----
# A client and a session made through the core; the window opens the session's protocol,
# the text is typed with real input, saved, found again after a reload and copied.
protocol_shot=$build/artifacts/desktop-protocol.png
protocol_window=""
protocol_port=""
protocol_session=""
protocol_text="Erstgespräch: Übelkeit, Ärger, Größe $(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"

session_is_created() {
  local profile answer profile_id
  profile=$(through_core profiles.createProfile '{"firstName":"Zoë","lastName":"Müller","codeName":"ZM","avatarPath":null,"isActive":true}') ||
    { echo "profiles.createProfile: $profile"; return 1; }
  profile_id=$(node -e 'console.log(JSON.parse(process.argv[1]).id ?? "")' "$profile")
  answer=$(through_core sessions.create "{\"profileId\":\"$profile_id\"}") || { echo "sessions.create: $answer"; return 1; }
  protocol_session=$(node -e 'console.log(JSON.parse(process.argv[1]).id ?? "")' "$answer")
  [ -n "$protocol_session" ]
}

protocol_window_starts() {
  protocol_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$protocol_port "$bin" --data-dir "$shell_data" --servers "$servers" \
    --open "/sessions/$protocol_session?tab=protocol" >"$shell_out" 2>&1 &
  protocol_window=$!
  first_line_matching "$shell_out" '^READY' 60 >/dev/null
}

protocol_is_written_saved_and_copied() {
  local said
  rm -f "$protocol_shot"
  said=$(cd "$root/e2e" && timeout 90 node --experimental-websocket --no-warnings "$root/host/tests/protocol_editor.mjs" \
    "$protocol_port" "$protocol_text" "$protocol_shot")
  [ "$said" = "saved, reloaded, copied" ] || { echo "the protocol: $said"; return 1; }
}

protocol_window_quits() {
  kill -TERM "$protocol_window" 2>/dev/null || return 1
  wait "$protocol_window"
  local rc=$?
  protocol_window=""
  [ "$rc" -eq 0 ]
}

core_has_the_protocol() {
  local answer
  answer=$(through_core protocol_templates.getContent "{\"contentType\":\"session_official_protocol\",\"entityId\":\"$protocol_session\"}") ||
    { echo "protocol_templates.getContent: $answer"; return 1; }
  node -e '
    const row = JSON.parse(process.argv[1]);
    const ok = row && row.content.includes(JSON.stringify(process.argv[2]).slice(1, -1));
    if (!ok) console.log(process.argv[1].slice(0, 400));
    process.exit(ok ? 0 : 1);' "$answer" "$protocol_text"
}

if [ "$failed" -eq 0 ]; then
  check "a client's session is made through the core" session_is_created
  check "the window opens the session's protocol" protocol_window_starts
  check "the protocol is typed, saved, found after a reload and copied without a page error" protocol_is_written_saved_and_copied
  check "the protocol screenshot is written" test -s "$protocol_shot"
  check "the protocol window quits with 0" protocol_window_quits
  check "the core has the protocol text" core_has_the_protocol
  if [ -n "$protocol_window" ]; then
    kill -TERM "$protocol_window" 2>/dev/null
    wait "$protocol_window"
    protocol_window=""
  fi
  if [ "$failed" -gt 0 ]; then
    echo "----- output of the protocol window -----"
    tail -n 40 "$shell_out"
  fi
fi

# ---- A drawing in the protocol ----
# The same session's protocol in a new window: a drawing block from the slash menu, one
# stroke drawn with the mouse, saved, found again after a reload and after Escape in full screen.
drawing_shot=$build/artifacts/desktop-drawing.png
drawing_fullscreen_shot=$build/artifacts/desktop-drawing-fullscreen.png
drawing_window=""
drawing_port=""

drawing_window_starts() {
  drawing_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$drawing_port "$bin" --data-dir "$shell_data" --servers "$servers" \
    --open "/sessions/$protocol_session?tab=protocol" >"$shell_out" 2>&1 &
  drawing_window=$!
  first_line_matching "$shell_out" '^READY' 60 >/dev/null
}

stroke_is_drawn_saved_and_reloaded() {
  local said
  rm -f "$drawing_shot" "$drawing_fullscreen_shot"
  said=$(cd "$root/e2e" && timeout 90 node --experimental-websocket --no-warnings "$root/host/tests/drawing_block.mjs" \
    "$drawing_port" "$drawing_shot" "$drawing_fullscreen_shot")
  [ "$said" = "drawn, saved, reloaded" ] || { echo "the drawing: $said"; return 1; }
}

drawing_window_quits() {
  kill -TERM "$drawing_window" 2>/dev/null || return 1
  wait "$drawing_window"
  local rc=$?
  drawing_window=""
  [ "$rc" -eq 0 ]
}

# The protocol's stored document holds one drawing block with one stroke of recorded points.
core_has_the_drawing() {
  local answer
  answer=$(through_core protocol_templates.getContent "{\"contentType\":\"session_official_protocol\",\"entityId\":\"$protocol_session\"}") ||
    { echo "protocol_templates.getContent: $answer"; return 1; }
  node -e '
    const blocks = JSON.parse(JSON.parse(process.argv[1]).content);
    const drawings = blocks.filter((b) => b.type === "drawing");
    const strokes = drawings.length === 1 ? JSON.parse(drawings[0].props.strokeData) : [];
    const ok = strokes.length === 1 && strokes[0].points.length > 5 && strokes[0].color === "#1e293b";
    if (!ok) console.log(process.argv[1].slice(0, 400));
    process.exit(ok ? 0 : 1);' "$answer"
}

if [ "$failed" -eq 0 ]; then
  check "the window opens the protocol again" drawing_window_starts
  check "a stroke is drawn from the slash menu, saved and found after a reload and after full screen" stroke_is_drawn_saved_and_reloaded
  check "the drawing screenshots are written" test -s "$drawing_shot" -a -s "$drawing_fullscreen_shot"
  check "the drawing window quits with 0" drawing_window_quits
  check "the core has the drawing with its stroke" core_has_the_drawing
  if [ -n "$drawing_window" ]; then
    kill -TERM "$drawing_window" 2>/dev/null
    wait "$drawing_window"
    drawing_window=""
  fi
  if [ "$failed" -gt 0 ]; then
    echo "----- output of the drawing window -----"
    tail -n 40 "$shell_out"
  fi
fi

if [ -n "$devstack" ]; then
  kill -TERM "$devstack" 2>/dev/null
  wait "$devstack"
  devstack=""
fi

finish
