// Opens each world in X_ITE, the JavaScript VRML/X3D player, in Debian's chromium without a
// screen: every world must load with no error or warning on the console, and each control the
// generator lists (tools/scenes/generate.py --controls 600x404) must move its machine's part
// when the pointer drags or holds it. With SCENE_TASKS=1 the task robot also does each
// simulator's whole job by pointer (TASK_STEPS=1 prints the pose after each drag).
//
// Usage: node xite_check.mjs MODULES PAGE CONTROLS.json WORLD.wrl...
//   MODULES: the node_modules folder holding x_ite and playwright-core (npm, build tree);
//   PAGE: tests/scenes/xite/page.html. The files are served on 127.0.0.1 only.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const [modules, pagePath, controlsPath, ...worlds] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), "x"));
const { chromium } = require("playwright-core");

const WIDTH = 600, HEIGHT = 404, WATCH = 60;
// The task robot: where a press turned nothing, the same drag from a few pixels off, in this
// order; radians a drag may leave a joint off the plan before the part is dragged on.
const AIMS = [[0, 3], [0, -3], [3, 0], [-3, 0], [3, 3], [-3, -3], [3, -3], [-3, 3]];
const OFF_PLAN = 0.05;

// The task robot's drags are aimed as view3dscene's are, by the generator's own model and
// projection (aim_drags.py): one question a line, one answer a line.
let aimer = null;
const answers = [];
function aim(question) {
    if (!aimer) {
        aimer = spawn(process.env.PYTHON ?? "python3",
                      [path.join(path.dirname(fileURLToPath(import.meta.url)), "aim_drags.py")],
                      { stdio: ["pipe", "pipe", "inherit"] });
        createInterface({ input: aimer.stdout }).on("line", line => answers.shift()(JSON.parse(line)));
    }
    return new Promise(resolve => {
        answers.push(resolve);
        aimer.stdin.write(JSON.stringify(question) + "\n");
    });
}
// Chromium's own notes about reading the picture back for a screenshot, not the world's.
const NOT_ABOUT_THE_WORLD = [/GL Driver Message .*GPU stall due to ReadPixels/];

// Serves the page, the player and the worlds' folders, nothing outside them.
const roots = { "/x_ite/": path.join(path.resolve(modules), "x_ite") };
for (const world of worlds) roots[`/data/`] = path.dirname(path.resolve(world));
const types = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript",
                ".wrl": "model/vrml", ".css": "text/css", ".json": "application/json",
                ".png": "image/png", ".wasm": "application/wasm" };
const server = createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    let file = url === "/page.html" ? path.resolve(pagePath) : null;
    for (const [prefix, root] of Object.entries(roots)) {
        if (url.startsWith(prefix)) {
            const candidate = path.resolve(root, "." + url.slice(prefix.length - 1));
            if (candidate.startsWith(root + path.sep)) file = candidate;
        }
    }
    if (!file || !existsSync(file) || !statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
});
await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(path.join(tmpdir(), "xite-profile-"));
const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    viewport: { width: WIDTH, height: HEIGHT },
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

// A busy machine stretches every step: Playwright's deadline of 30 s for a page to load or a
// pointer event to be taken becomes five minutes, only ever reached by a failure.
context.setDefaultTimeout(300000);

// Opens a world in a fresh page; returns the page and the console's complaints so far.
async function open(world) {
    const page = await context.newPage();
    const complaints = [];
    page.on("console", message => {
        const text = message.text();
        if (["error", "warning"].includes(message.type()) && !NOT_ABOUT_THE_WORLD.some(re => re.test(text)))
            complaints.push(`${message.type()}: ${text}`);
    });
    page.on("pageerror", error => complaints.push(`page error: ${error}`));
    page.on("requestfailed", request => complaints.push(`request failed: ${request.url()}`));
    await page.goto(`${base}/page.html?world=${encodeURIComponent("data/" + path.basename(world))}`);
    await page.waitForFunction(() => window.loaded !== false, null, { timeout: 90000 });
    if (await page.evaluate(() => window.loaded) !== true) complaints.push("the world did not load");
    await page.waitForTimeout(2000);
    return { page, complaints };
}

// Pixels that differ by more than 10% of full scale in a square round `centre`.
async function differing(page, a, b, centre, half = WATCH) {
    const x = Math.max(0, Math.min(WIDTH - 2 * half, centre[0] - half));
    const y = Math.max(0, Math.min(HEIGHT - 2 * half, centre[1] - half));
    return page.evaluate(async ([a, b, x, y, side]) => {
        const pixels = async data => {
            const image = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob());
            const canvas = new OffscreenCanvas(image.width, image.height);
            const context = canvas.getContext("2d");
            context.drawImage(image, 0, 0);
            return context.getImageData(x, y, side, side).data;
        };
        const [p, q] = [await pixels(a), await pixels(b)];
        let count = 0;
        for (let i = 0; i < p.length; i += 4) {
            if (Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2])) > 25)
                ++count;
        }
        return count;
    }, [a, b, x, y, 2 * half]);
}

const shot = async page => (await page.screenshot()).toString("base64");
// Resolves once the page has drawn two more frames, however slowly.
const frames = page => page.evaluate(() => new Promise(resolve =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));
const MOVED = 100; // pixels of the watched square that must change when a control works
const HOLD_LIMIT = 30000; // milliseconds a button is held at most for its part to show a move
// Squares in the corners: ground, sky or the heads-up panels, never a machine.
const corners = [[30, 30], [WIDTH - 30, 30], [30, HEIGHT - 30], [WIDTH - 30, HEIGHT - 30]];
const controls = JSON.parse(readFileSync(controlsPath, "utf8"));
let failures = 0;

for (const world of worlds) {
    const name = path.basename(world, ".wrl");
    const { page, complaints } = await open(world);
    console.log(`${name}: loaded, ${complaints.length} complaints on the console`);
    for (const line of complaints) console.log(`  ${line}`);
    failures += complaints.length > 0;

    for (const row of controls.filter(row => row.world === name && row.steps)) {
        // Each step goes to the work script as the sensors (or the buttons) send it; after each
        // the script's answers (bucket full, the bed's or heap's load, the pit's stage) must be
        // those of the same rule run in Python by the generator.
        const seen = await page.evaluate(async steps => {
            const scene = document.querySelector("x3d-canvas").browser.currentScene;
            const node = name => scene.getNamedNode(name);
            const named = name => { try { return scene.getNamedNode(name); } catch { return null; } };
            const heap = named("Truck") ? ["Truck", "fill"] : ["Heap", "scale"];
            const seen = [];
            for (const step of steps) {
                for (const [joint, value] of Object.entries(step)) {
                    if (joint === "drive" || joint === "tip")
                        node("Work").getField(joint).setValue(value);
                    else if (joint === "travel")
                        node("Work").getField("travelDragged").setValue(new X3D.SFVec3f(value, 0, 0));
                    else
                        node("Work").getField(`${joint}Dragged`).setValue(new X3D.SFRotation(0, 1, 0, value));
                }
                // Until the script has settled the request (it works towards a refused one by
                // halves, a frame each), however slowly the player draws.
                const work = node("Work"), get = name => work.getField(name).getValue();
                const deadline = Date.now() + 120000;
                // Two frames drawn: the player has handled the events sent.
                await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                while (!(get("fresh") > 0.5 && ["s", "b", "k", "u", "x", "d", "t"].every(
                           f => Math.abs(get("c" + f) - get(f)) < 1e-9)) && Date.now() < deadline)
                    await new Promise(resolve => setTimeout(resolve, 100));
                await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                // The earth's height is the load (it spreads over the bed's floor first).
                const bed = node(heap[0]).getField(heap[1]).getValue().y;
                seen.push([node("Digger").getField("fill").getValue().x > 0.5 ? 1 : 0, bed < 0.02 ? 0 : bed,
                           node("PitStages").getField("whichChoice").getValue()]);
            }
            return seen;
        }, row.steps);
        const right = row.expect.every((w, i) => w.every((v, j) => Math.abs(seen[i][j] - v) < 0.005));
        console.log(`  work: bucket, load and pit after each step: ${JSON.stringify(seen)}` +
                    (right ? "" : ` -- expected ${JSON.stringify(row.expect)}`));
        failures += !right;
    }
    for (const row of controls.filter(row => row.world === name && row.crane)) {
        // The crane's job sent to its script as its buttons would ask: the hook shows the slab
        // once lowered onto the stack, and the slab lies on the roof once lowered on the mark.
        const seen = await page.evaluate(async job => {
            const scene = document.querySelector("x3d-canvas").browser.currentScene;
            const node = name => scene.getNamedNode(name);
            const shown = [];
            for (const [axis, value] of job) {
                node("Lift").getField(axis).setValue(value);
                await new Promise(resolve => setTimeout(resolve, 300));
                shown.push([node("Crane").getField("carry").getValue(), node("Slab").getField("whichChoice").getValue()]);
            }
            const laid = node("Laid").getField("translation").getValue();
            return { shown, laid: [laid.x, laid.y, laid.z] };
        }, row.crane.job);
        const right = JSON.stringify(seen.shown) === JSON.stringify(row.crane.shown) &&
                      seen.laid.every((v, i) => Math.abs(v - row.crane.laid[i]) < 0.005);
        console.log(`  crane: hook and stack after each request ${JSON.stringify(seen.shown)}, slab laid at ` +
                    `${JSON.stringify(seen.laid)}` + (right ? "" : ` -- expected ${JSON.stringify(row.crane)}`));
        failures += !right;
    }
    for (const row of controls.filter(row => row.world === name && row.task && row.mark_at)) {
        // The crane's job by pointer from the opening view, as a user does it: each button held
        // until the script's field says the crane got there (the hook's steps until the slab is
        // hooked or laid, or the hook is up), then short presses to put it right; at last the
        // slab must lie on the mark.
        await page.evaluate(() => window.reload());
        await page.waitForFunction(() => window.loaded !== false, null, { timeout: 90000 });
        const read = (node, field) => page.evaluate(([node, field]) => {
            const value = document.querySelector("x3d-canvas").browser.currentScene.getNamedNode(node)
                .getField(field).getValue();
            return typeof value === "object" ? [value.x, value.y, value.z] : value;
        }, [node, field]);
        const holders = { slew: "Slew", trolley: "Trolley", hook: "Hook" };
        // Until `done` holds, read again and again; false at the deadline.
        const until = async (done, seconds) => {
            const end = Date.now() + seconds * 1000;
            while (Date.now() < end) {
                if (await done()) return true;
                await page.waitForTimeout(20);
            }
            return false;
        };
        // Nothing asked of the crane any more: the button's script up and the crane where it asked.
        const still = step => async () => !(await read(holders[step.axis], "up")) &&
            !(await read(holders[step.axis], "down")) &&
            Math.abs(await read("Lift", "c" + step.field) - await read("Lift", step.field)) < 1e-9;
        const hold = async (step, done) => {
            const [x, y] = step.press;
            await page.mouse.move(x, y);
            await page.mouse.down();
            const reached = await until(done, step.hold * 10 + 60);
            await page.mouse.up();
            await until(still(step), 60);
            return reached;
        };
        const problems = [];
        for (const [number, step] of row.task.entries()) {
            if (step.axis === "hook") {
                // Held until the slab is hooked or laid, or the hook is at its end.
                const done = step.notice !== undefined ?
                    async () => await read("Notice", "whichChoice") === step.notice :
                    async () => Math.abs(await read("Lift", step.field) - step.to) < 1e-4;
                if (!await hold(step, done)) problems.push(`step ${number + 1} (${step.button}) never got there`);
            } else {
                // Held as long as the way left takes at the button's rate (the player stamps a
                // press and a release with the time it reads them), again while the hook is
                // further off than a share of the tolerance (the slew's error counts at the
                // trolley's reach): a busy player reads them late.
                const reach = step.axis === "slew" ? await read("Lift", "t") : 1;
                let tries = 0;
                for (; tries < 10; tries++) {
                    const error = step.to - await read("Lift", step.field);
                    if (Math.abs(error) * reach < row.tolerance * 0.6) break;
                    const [x, y] = error * step.sign > 0 ? step.press : step.back;
                    await page.mouse.move(x, y);
                    await page.mouse.down();
                    await page.waitForTimeout(Math.abs(error) / step.rate * 1000);
                    await page.mouse.up();
                    await until(still(step), 60);
                }
                if (tries === 10) problems.push(`step ${number + 1} (${step.button}) never got there`);
            }
            console.log(`  task step ${number + 1}: ${step.button} -> ${step.axis} ${JSON.stringify(await read("Lift", step.field))}` +
                        `, notice ${await read("Notice", "whichChoice")}`);
        }
        const laid = await read("Lift", "laid"), held = await read("Lift", "held");
        const at = await read("Laid", "translation");
        const off = Math.max(Math.abs(at[0] - row.mark_at[0]), Math.abs(at[2] - row.mark_at[1]));
        if (laid !== 1 || held !== 0 || off > row.tolerance)
            problems.push(`the slab is not laid on the mark (laid ${laid}, held ${held}, ${off.toFixed(2)} m off)`);
        console.log(`  crane task: the slab at ${JSON.stringify(at.map(v => +v.toFixed(2)))}` +
                    (problems.length ? " -- " + problems.join("; ") : ""));
        failures += problems.length > 0;
    }
    // The dig-and-load task robot runs only when asked (SCENE_TASKS=1): it takes many minutes in X_ITE.
    for (const row of controls.filter(row => row.world === name && row.task && row.looks && process.env.SCENE_TASKS)) {
        // The task robot: the whole job from the opening view with the pointer alone, each
        // drag followed by a wait until the work script has settled the move; after each the
        // script's answers (bucket full, the bed's or heap's load, the pit's stage) must be
        // the plan's, and a click on the truck must send it off and bring it back empty.
        await page.evaluate(() => window.reload());
        await page.waitForFunction(() => window.loaded !== false, null, { timeout: 90000 });
        const work = () => page.evaluate(() => {
            const script = document.querySelector("x3d-canvas").browser.currentScene.getNamedNode("Work");
            const get = name => script.getField(name).getValue();
            const digger = document.querySelector("x3d-canvas").browser.currentScene.getNamedNode("Digger");
            return { full: get("full"), bed: get("bed"), stage: get("stage"), gone: get("gone"),
                     pose: ["s", "b", "k", "u"].map(f => Math.round(get(f) * 1000) / 1000),
                     offsets: ["swing", "boom", "stick", "bucket"].map(
                         j => Math.round(digger.getField(j + "Offset").getValue() * 1000) / 1000) };
        });
        const settled = () => page.waitForFunction(() => {
            const script = document.querySelector("x3d-canvas").browser.currentScene.getNamedNode("Work");
            const get = name => script.getField(name).getValue();
            return get("dragging") < 0.5 && get("fresh") > 0.5 &&
                   ["s", "b", "k", "u", "x"].every(f => Math.abs(get("c" + f) - get(f)) < 1e-9);
        }, null, { timeout: 120000, polling: 100 });
        const drag = async ([x, y], [tx, ty]) => {
            // The player picks what is under the pointer as it draws a frame: each move waits
            // for two frames drawn, however slowly (else a press takes hold where the
            // pointer was before, and the drag jumps).
            await page.mouse.move(x, y, { steps: 5 });
            await frames(page);
            await page.mouse.move(x, y);
            await frames(page);
            await page.mouse.down();
            await frames(page);
            for (let step = 1; step <= 10; step++) {
                await page.mouse.move(x + (tx - x) * step / 10, y + (ty - y) * step / 10);
                await frames(page);
            }
            await page.mouse.up();
            await settled();
        };
        // Which of the pose's angles each part's drag turns.
        const turns = { cab: ["swing", 0], boom: ["boom", 1], stick: ["stick", 2], bucket: ["bucket", 3] };
        let wrong = null;
        let seen = await work();
        // How far the last drag of each part within its joint's range turned it for the turn it
        // aimed at: the next drag of that part aims as much further.
        const gains = {};
        for (const [i, action] of row.task.entries()) {
            const [joint, index] = turns[action.part];
            const planned = action.pose[joint];
            // As a user who watches the machine would: each drag from where the part shows now,
            // not where the plan expected it (the plan's whole pixels leave a joint a little
            // off, and a later press would miss its part), on again where a drag left the joint
            // well off the plan, up to three times; where a press turned nothing, again a few
            // pixels off.
            for (let attempt = 0; attempt < 4; attempt++) {
                const from = seen.pose[index];
                if (attempt && Math.abs(from - planned) <= OFF_PLAN)
                    break;
                const pose = { ...action.pose };
                for (const [j, k] of Object.values(turns)) pose[j] = seen.pose[k];
                const aimed = await aim({ world: name, part: action.part, pose, planned, gain: gains[action.part] ?? 1 });
                const start = seen.pose;
                await drag(aimed.press, aimed.to);
                seen = await work();
                const turned = seen.pose[index] - from;
                if (aimed.free && Math.abs(aimed.target - from) > 0.2 && turned / (aimed.target - from) > 0.5 &&
                    turned / (aimed.target - from) < 1.5)
                    gains[action.part] = turned / (aimed.target - from);
                const unturned = () => seen.pose.every((v, k) => Math.abs(v - start[k]) < 1e-4);
                for (const [dx, dy] of AIMS) {
                    if (Math.abs(planned - from) <= 1e-3 || !unturned())
                        break;
                    if (process.env.TASK_STEPS)
                        console.log(`    ${action.part} at ${JSON.stringify(aimed.press)} did not turn: again ${dx},${dy} off`);
                    await drag([aimed.press[0] + dx, aimed.press[1] + dy], [aimed.to[0] + dx, aimed.to[1] + dy]);
                    seen = await work();
                }
                if (process.env.TASK_STEPS && Math.abs(seen.pose[index] - planned) > OFF_PLAN)
                    console.log(`    ${action.part} ${JSON.stringify(aimed.press)} to ${JSON.stringify(aimed.to)}: ` +
                                `it stopped at ${seen.pose[index]} of ${planned}`);
            }
            const got = [seen.full, seen.bed, seen.stage];
            if (process.env.TASK_STEPS)
                console.log(`    ${action.part} ${JSON.stringify(action.press)} to ${JSON.stringify(action.to)}: ` +
                            `pose ${JSON.stringify(seen.pose)}, planned ${JSON.stringify(action.pose)}, offsets ${JSON.stringify(seen.offsets)}`);
            if (!action.expect.every((v, j) => Math.abs(got[j] - v) < 0.005)) {
                wrong = `step ${i + 1} (${action.part} ${JSON.stringify(action.press)} to ${JSON.stringify(action.to)}): ` +
                        `bucket, load, pit ${JSON.stringify(got)}, pose ${JSON.stringify(seen.pose)} -- expected ` +
                        `${JSON.stringify(action.expect)}, pose ${JSON.stringify(action.pose)}`;
                break;
            }
        }
        let trip = "";
        if (!wrong && row.click) {
            await page.mouse.click(...row.click);
            await page.waitForFunction(() => document.querySelector("x3d-canvas").browser.currentScene
                .getNamedNode("Work").getField("gone").getValue() > 0.5, null, { timeout: 120000, polling: 100 })
                .catch(() => { wrong = `the click on the truck at ${JSON.stringify(row.click)} did not send it off`; });
            if (!wrong) {
                await page.waitForFunction(() => document.querySelector("x3d-canvas").browser.currentScene
                    .getNamedNode("Work").getField("gone").getValue() < 0.5, null, { timeout: 300000, polling: 200 });
                const back = await work();
                trip = `; the truck went off and came back with load ${back.bed}`;
                if (back.bed > 0.005) wrong = `the truck came back with load ${back.bed}`;
            }
        }
        const last = await work();
        console.log(`  task: ${row.task.length} drags${row.click ? " and a click on the truck" : ""}: ` +
                    `bucket, load, pit ${JSON.stringify([last.full, last.bed, last.stage])}${trip}` +
                    (wrong ? ` -- ${wrong}` : ""));
        failures += wrong !== null;
        complaints.length = 0;
    }
    for (const row of controls.filter(row => row.world === name && row.press)) {
        // Each control from the opening view: the world read again, the pose as it opens.
        await page.evaluate(() => window.reload());
        await page.waitForFunction(() => window.loaded !== false, null, { timeout: 90000 });
        await page.waitForTimeout(1000);
        const before = await shot(page);
        const [x, y] = row.press;
        // The player picks what is under the pointer as it draws a frame: each move waits for
        // two frames drawn, however slowly (a slow frame would otherwise see the button
        // already up, or the pointer already on its way).
        await page.mouse.move(x, y);
        await frames(page);
        await page.mouse.down();
        await frames(page);
        if (row.drag) {
            for (let step = 1; step <= 10; step++) {
                await page.mouse.move(x + row.drag[0] * step / 10, y + row.drag[1] * step / 10);
                await frames(page);
            }
        } else {
            // Held for the table's time and on until the part shows a move: a busy machine
            // draws few frames.
            await page.waitForTimeout(row.hold * 1000);
            const deadline = Date.now() + HOLD_LIMIT;
            while (await differing(page, before, await shot(page), row.watch) < MOVED && Date.now() < deadline)
                await frames(page);
        }
        await page.mouse.up();
        await frames(page);
        const after = await shot(page);
        const moved = await differing(page, before, after, row.watch);
        let edges = 0;
        for (const corner of corners) edges = Math.max(edges, await differing(page, before, after, corner, 30));
        const verdict = [];
        if (moved < MOVED) verdict.push("the part did not move");
        // A press that misses every sensor turns the view instead: then the edges move too.
        if (edges > 50) verdict.push(`the view turned (${edges} pixels changed at the edges)`);
        if (complaints.length) verdict.push(...complaints);
        const action = row.drag ? `drag ${row.drag}` : `hold ${row.hold} s`;
        console.log(`  ${row.control} at ${row.press} (${action}), watched at ${row.watch}: ` +
                    `${moved} pixels changed, ${edges} at the edges` +
                    (verdict.length ? " -- " + verdict.join("; ") : ""));
        failures += verdict.length > 0;
        complaints.length = 0;
    }
    await page.close();
}

await context.close();
server.close();
aimer?.stdin.end();
rmSync(profile, { recursive: true, force: true });
process.exitCode = failures ? 1 : 0;
