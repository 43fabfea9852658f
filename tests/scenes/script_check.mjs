// Runs each world's scripts as the JavaScript players do, beside the generator's Python
// printout of the same expression tree: for each script, its ECMAScript text (the url the
// worlds carry) gets the events of its trial one by one, and after each every field and
// eventOut must be what the Python printout left (tools/scenes/generate.py --trials).
//
// Usage: node script_check.mjs TRIALS.json
import { readFileSync } from "node:fs";
import vm from "node:vm";

// The SF values the scripts make and read, as X_ITE and FreeWRL give them.
class SFVec2f { constructor(x = 0, y = 0) { Object.assign(this, { x, y }); } }
class SFVec3f { constructor(x = 0, y = 0, z = 0) { Object.assign(this, { x, y, z }); } }
class SFRotation { constructor(x = 0, y = 0, z = 1, angle = 0) { Object.assign(this, { x, y, z, angle }); } }
const MAKE = { SFVec2f, SFVec3f, SFRotation };

function fromJSON(type, value) {
    return MAKE[type] ? new MAKE[type](...value) : value;
}

function toJSON(value) {
    if (value instanceof SFRotation) return [value.x, value.y, value.z, value.angle];
    if (value instanceof SFVec3f) return [value.x, value.y, value.z];
    if (value instanceof SFVec2f) return [value.x, value.y];
    return value;
}

function same(a, b) {
    if (Array.isArray(a) || Array.isArray(b))
        return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((v, i) => same(v, b[i]));
    if (typeof a === "number" && typeof b === "number")
        return Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(b));
    return a === b;
}

const trials = JSON.parse(readFileSync(process.argv[2], "utf8"));
let failures = 0, events = 0;
for (const trial of trials) {
    const name = `${trial.world} ${trial.script}`;
    const context = vm.createContext({ SFVec2f, SFVec3f, SFRotation });
    for (const [field, value] of Object.entries(trial.start)) context[field] = fromJSON(trial.types[field], value);
    // The url's text after its scheme, as the player reads it.
    vm.runInContext(trial.url.slice(trial.url.indexOf(",") + 1), context, { filename: name });
    const problems = trial.events.length ? [] : ["no events to try it with"];
    trial.events.forEach(([event, value, time], index) => {
        context[event](fromJSON(trial.types[event], value), time);
        const expected = trial.after[index];
        const names = new Set([...Object.keys(expected),
                               ...Object.keys(context).filter(k => typeof context[k] !== "function" && !MAKE[k])]);
        for (const field of names) {
            const got = field in context ? toJSON(context[field]) : undefined;
            if (!same(got, expected[field]))
                problems.push(`after event ${index} (${event} ${JSON.stringify(value)}): ${field} is ` +
                              `${JSON.stringify(got)} in ECMAScript, ${JSON.stringify(expected[field])} in Python`);
        }
    });
    events += trial.events.length;
    console.log(`${name}: ${trial.events.length} events, ${problems.length ? problems.length + " differences" : "the same"}`);
    for (const line of problems.slice(0, 5)) console.log(`  ${line}`);
    failures += problems.length > 0;
}
console.log(`${trials.length - failures} passed, ${failures} failed (${events} events)`);
process.exitCode = failures || !trials.length ? 1 : 0;
