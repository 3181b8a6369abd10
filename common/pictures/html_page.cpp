// The step player page of --html=FILE (html_page.h): the recorder that keeps a bounded part of a
// run, and the page written from it, with its styles and its script inline.
#include "pictures/html_page.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "console/text.h"
#include "runtime/platform.h"

namespace {

// ---- Text into HTML ----

// A code point up to U+FFFF, all this file writes.
void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// One ASCII character as HTML shows it.
void appendEscapedByte(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    case '\n':
    case '\t': out += static_cast<char>(byte); break;
    case 0x7F: appendUtf8(out, 0x2421); break;
    default:
        if (byte < 0x20)
            appendUtf8(out, 0x2400 + byte);  // the control character's visible symbol
        else
            out += static_cast<char>(byte);
    }
}

// The class of the colour an SGR sequence (ESC [ parameters m) turns on, as the text pictures
// colour what changed: green added, yellow changed, red removed; nullptr: back to plain.
const char* toneOf(std::string_view parameters)
{
    if (parameters.empty() || parameters == "0")
        return nullptr;
    if (parameters.find("32") != std::string_view::npos)
        return "added";
    if (parameters.find("31") != std::string_view::npos)
        return "removed";
    return "changed";
}

// The picture's text, where ESC [ ... m (what changed, in colour) marks a highlighted span and
// every other escape sequence is dropped.
void appendPictureHtml(std::string& out, std::string_view text)
{
    bool marked = false;
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\x1b' || at + 1 >= text.size() || text[at + 1] != '[')
            continue;
        std::size_t end = at + 2;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20
            && static_cast<unsigned char>(text[end]) < 0x40)
            ++end;
        if (end >= text.size())
            break;
        appendEscapedHtml(out, text.substr(plain, at - plain));
        if (text[end] == 'm') {
            const char* tone = toneOf(text.substr(at + 2, end - at - 2));
            if (marked)
                out += "</span>";
            marked = tone != nullptr;
            if (marked)
                out += std::string("<span class=\"") + tone + "\">";
        }
        plain = end + 1;
        at = end;
    }
    appendEscapedHtml(out, text.substr(plain));
    if (marked)
        out += "</span>";
}

// The longest beginning of text of at most limit bytes that ends on a character boundary.
std::size_t wholeCharactersWithin(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = characterLength(text.substr(at));
        if (at + length > limit)
            break;
        at += length;
    }
    return at;
}

std::string cut(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::string kept(text.substr(0, wholeCharactersWithin(text, limit)));
    kept += "\n[... cut at " + std::to_string(limit) + " bytes ...]";
    return kept;
}

// An answer from byte begin to byte end of the dialogue, joined to the one before when they meet.
template <typename Answers>
void addAnswer(Answers& answers, unsigned long long begin, unsigned long long end)
{
    if (begin >= end)
        return;
    if (!answers.empty() && answers.back().end == begin)
        answers.back().end = end;
    else
        answers.push_back({begin, end});
}

void addTyped(HtmlRecorder& recorder, unsigned long long begin, unsigned long long end)
{
    unsigned long long headEnd = recorder.limits.dialogueHead;
    addAnswer(recorder.headTyped, begin, std::min(end, headEnd));
    addAnswer(recorder.tailTyped, std::max(begin, headEnd), end);
}

// How many bytes of text end on a character boundary, when its last character may have been cut.
std::size_t withoutCutCharacter(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        std::size_t at = text.size() - back;
        auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) != 0x80)
            return byte >= 0xC0 && characterLength(text.substr(at)) == 1 ? at : text.size();
    }
    return text.size();
}

// Where text starts on a character boundary, when its first character may have been cut.
std::size_t firstWholeCharacter(std::string_view text)
{
    std::size_t at = 0;
    while (at < 3 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

}  // namespace

void appendEscapedHtml(std::string& out, std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        std::size_t length = characterLength(text.substr(at));
        if (length > 1)
            out.append(text.substr(at, length));
        else if (byte >= 0x80)
            appendUtf8(out, 0xFFFD);
        else if (!(byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n'))
            appendEscapedByte(out, byte);
        at += length;
    }
}

// ---- Recording ----

void recordDialogue(HtmlRecorder& recorder, std::string_view bytes, bool typed)
{
    if (bytes.empty())
        return;
    unsigned long long begin = recorder.written;
    recorder.written += bytes.size();
    std::size_t room = recorder.limits.dialogueHead - std::min(recorder.head.size(), recorder.limits.dialogueHead);
    std::size_t toHead = std::min(room, bytes.size());
    recorder.head.append(bytes.substr(0, toHead));
    std::string_view rest = bytes.substr(toHead);
    std::size_t keep = recorder.limits.dialogueTail;
    if (rest.size() > keep) {
        recorder.tail.clear();
        rest.remove_prefix(rest.size() - keep);
    }
    recorder.tail.append(rest);
    // Dropped in halves, so that a run pays for each byte's move once on average.
    if (recorder.tail.size() > 2 * keep)
        recorder.tail.erase(0, recorder.tail.size() - keep);
    recorder.tailStart = recorder.written - recorder.tail.size();
    if (typed)
        addTyped(recorder, begin, recorder.written);
    // Answers in the dialogue's left-out middle are forgotten with it.
    while (!recorder.tailTyped.empty() && recorder.tailTyped.front().end <= recorder.tailStart)
        recorder.tailTyped.pop_front();
}

void recordPicture(HtmlRecorder& recorder, std::string_view caption, std::string_view picture)
{
    ++recorder.pictures;
    const HtmlLimits& limits = recorder.limits;
    std::size_t firstCount = (limits.frames + 1) / 2;
    std::size_t lastCount = limits.frames - firstCount;
    HtmlRecorder::Frame frame{
        recorder.pictures, cut(caption, 1024), cut(picture, limits.pictureBytes), recorder.written};
    if (recorder.firstFrames.size() < firstCount) {
        recorder.firstFrames.push_back(std::move(frame));
    } else if (lastCount > 0) {
        if (recorder.lastFrames.size() == lastCount)
            recorder.lastFrames.pop_front();
        recorder.lastFrames.push_back(std::move(frame));
    }
}

HtmlPage recordedPage(const HtmlRecorder& recorder, std::string_view title)
{
    HtmlPage page;
    page.title = title;
    page.pictures = recorder.pictures;
    std::string_view head = recorder.head;
    std::string_view tail = recorder.tail;
    if (tail.size() > recorder.limits.dialogueTail)
        tail.remove_prefix(tail.size() - recorder.limits.dialogueTail);
    unsigned long long headEnd = head.size();
    unsigned long long tailBegin = recorder.written - tail.size();
    bool middleLeftOut = tailBegin > headEnd;
    if (middleLeftOut) {
        // The edges of what was left out may have cut a character: its pieces go with it.
        head = head.substr(0, withoutCutCharacter(head));
        std::size_t pieces = firstWholeCharacter(tail);
        tail.remove_prefix(pieces);
        tailBegin += pieces;
    }
    page.dialogue = head;
    for (const HtmlRecorder::Typed& answer : recorder.headTyped)
        if (answer.begin < head.size())
            page.ranges.push_back({static_cast<std::size_t>(answer.begin),
                static_cast<std::size_t>(std::min<unsigned long long>(answer.end, head.size())),
                HtmlRange::Kind::typed});
    if (middleLeftOut) {
        std::string note = "\n[... " + std::to_string(tailBegin - head.size()) + " bytes of the dialogue left out ...]\n";
        page.ranges.push_back({head.size(), head.size() + note.size(), HtmlRange::Kind::note});
        page.dialogue += note;
    }
    std::size_t tailAt = page.dialogue.size();
    page.dialogue += tail;
    // Where a count of dialogue bytes falls in the page's dialogue: in the middle left out, just
    // after the note.
    auto placed = [&](unsigned long long end) -> std::size_t {
        if (end <= headEnd)
            return static_cast<std::size_t>(std::min<unsigned long long>(end, head.size()));
        return tailAt + static_cast<std::size_t>(std::max(end, tailBegin) - tailBegin);
    };
    for (const HtmlRecorder::Typed& answer : recorder.tailTyped)
        if (answer.end > tailBegin)
            page.ranges.push_back({placed(answer.begin), placed(answer.end), HtmlRange::Kind::typed});
    for (const HtmlRecorder::Frame& frame : recorder.firstFrames)
        page.frames.push_back({frame.number, frame.caption, frame.picture, placed(frame.dialogueEnd)});
    for (const HtmlRecorder::Frame& frame : recorder.lastFrames)
        page.frames.push_back({frame.number, frame.caption, frame.picture, placed(frame.dialogueEnd)});
    return page;
}

// ---- The page ----

namespace {

// Sizes in vw, within limits, so that the text grows with the window: on a projector the picture
// fills the screen. The picture and the dialogue sit side by side, one above the other when the
// window is narrow.
const char* const pageStyle = R"page(
*{box-sizing:border-box}
html,body{height:100%;margin:0}
body{display:grid;grid-template-rows:auto auto minmax(0,1fr) auto;background:#fcfcf7;color:#111;
font:clamp(14px,1.5vw,44px)/1.3 system-ui,sans-serif}
header{display:flex;flex-wrap:wrap;align-items:baseline;gap:0 1em;padding:.3em 1em;border-bottom:1px solid #ccc}
h1{margin:0;font-size:1em;font-weight:normal;color:#555}
#status{margin:0 0 0 auto;color:#555}
#caption{margin:0;padding:.2em .7em 0;font-size:1.6em;line-height:1.2}
main{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:1em;padding:.5em 1em;min-height:0}
#frames{overflow:auto;min-height:0;position:relative;contain:content}
.frame h2{display:none}
.left-out{margin:0 0 .4em;font-style:italic;color:#666}
pre{margin:0;font-family:ui-monospace,"DejaVu Sans Mono","Liberation Mono",Consolas,monospace}
.picture{font-size:clamp(10px,1.45vw,40px);line-height:1.15;width:max-content}
.added{color:#08702a;font-weight:bold}.changed{color:#7a4d00;background:#ffe9a8;font-weight:bold}
.removed{color:#b3001b;font-weight:bold}
#dialogue{overflow:auto;min-height:0;contain:content;white-space:pre-wrap;overflow-wrap:anywhere;margin:0;padding:.4em .6em;
background:#eef1f5;border-left:.3em solid #9ab;font-size:clamp(11px,1.2vw,34px)}
#dialogue b{color:#0645ad}
#dialogue i{color:#777}
nav{display:flex;flex-wrap:wrap;align-items:center;gap:.4em;padding:.3em 1em;border-top:1px solid #ccc}
button,input{font:inherit}
button{padding:.1em .7em;min-width:3.5em}
#slider{flex:1 1 8em}
#jump{width:5.5em}
.keys{color:#666;font-size:.8em}
#errors{color:#b00020;white-space:pre-wrap;margin:0;padding:0 1em}
#errors:empty{display:none}
@media (max-aspect-ratio:1/1),(max-width:40em){
body{height:auto;min-height:100%}main{grid-template-columns:minmax(0,1fr);grid-template-rows:auto auto}#dialogue{max-height:50vh}}
)page";

// Errors of the page's own script, shown on the page and kept in pageErrors: set up first, so
// that it sees the player's errors too.
const char* const errorScript = R"page(
window.pageErrors=[];
window.addEventListener("error",function(event){
  window.pageErrors.push(String(event.message)+" (line "+event.lineno+")");
  var shown=document.getElementById("errors");
  if(shown)shown.textContent=window.pageErrors.join("\n");
});
)page";

// The player: one frame shown at a time, the dialogue's parts up to its moment shown and the rest
// hidden (only the parts between the old frame and the new one change), the frame's number in
// the address (#7), so that a picture can be linked to and the page opened at it. Each picture is
// drawn as large as its pane holds, up to a size where a small one stays readable whole. A button
// gives the focus back once clicked, so that Space goes on playing and pausing.
const char* const playerScript = R"page(
(function(){
"use strict";
var frames=Array.prototype.slice.call(document.querySelectorAll("#frames .frame"));
var parts=document.getElementById("dialogue").children;
var dialogue=document.getElementById("dialogue");
var slider=document.getElementById("slider"),jump=document.getElementById("jump");
var playButton=document.getElementById("play"),caption=document.getElementById("caption");
var at=document.getElementById("at");
var current=-1,partsShown=parts.length,timer=null;
function showParts(count){
  while(partsShown<count)parts[partsShown++].hidden=false;
  while(partsShown>count)parts[--partsShown].hidden=true;
}
function fit(picture){
  var pane=document.getElementById("frames");
  picture.style.fontSize="20px";
  var width=picture.offsetWidth,height=picture.offsetHeight;
  var roomHeight=pane.clientHeight-(picture.offsetTop-pane.offsetTop)-4;
  if(width===0||height===0)return;
  var size=20*Math.min(pane.clientWidth/width,roomHeight/height);
  var largest=window.innerWidth*0.032;
  picture.style.fontSize=Math.max(8,Math.min(largest,Math.floor(size*10)/10))+"px";
}
function show(index){
  if(frames.length===0)return;
  index=Math.max(0,Math.min(frames.length-1,index));
  if(current>=0)frames[current].hidden=true;
  current=index;
  var frame=frames[index];
  frame.hidden=false;
  showParts(Number(frame.getAttribute("data-parts")));
  dialogue.scrollTop=dialogue.scrollHeight;
  caption.textContent=frame.querySelector("h2").textContent;
  at.textContent=frame.getAttribute("data-number");
  slider.value=String(index);
  jump.value=frame.getAttribute("data-number");
  fit(frame.querySelector(".picture"));
  var hash="#"+frame.getAttribute("data-number");
  if(location.hash!==hash)history.replaceState(null,"",hash);
  if(index===frames.length-1)stop();
}
function indexOfNumber(number){
  var low=0,high=frames.length-1;
  while(low<high){
    var middle=Math.ceil((low+high)/2);
    if(Number(frames[middle].getAttribute("data-number"))<=number)low=middle;else high=middle-1;
  }
  return low;
}
function stop(){
  if(timer!==null)clearInterval(timer);
  timer=null;
  playButton.textContent="Play";
}
function play(){
  if(timer!==null||frames.length===0){stop();return;}
  if(current===frames.length-1)show(0);
  timer=setInterval(function(){show(current+1);},1500);
  playButton.textContent="Pause";
}
function fromAddress(){
  var number=parseInt(location.hash.slice(1),10);
  show(isNaN(number)?0:indexOfNumber(number));
}
var actions={first:function(){show(0);},back:function(){show(current-1);},play:play,
  next:function(){show(current+1);},last:function(){show(frames.length-1);}};
Object.keys(actions).forEach(function(name){
  var button=document.getElementById(name);
  button.addEventListener("click",function(){actions[name]();button.blur();});
});
slider.max=String(Math.max(0,frames.length-1));
slider.addEventListener("input",function(){show(Number(slider.value));});
jump.addEventListener("change",function(){show(indexOfNumber(Number(jump.value)));});
var keys={ArrowRight:"next",PageDown:"next",ArrowDown:"next",ArrowLeft:"back",PageUp:"back",ArrowUp:"back",
  Home:"first",End:"last"," ":"play"};
document.addEventListener("keydown",function(event){
  if(event.altKey||event.ctrlKey||event.metaKey)return;
  if(event.target===jump){
    if(event.key==="Enter"){show(indexOfNumber(Number(jump.value)));jump.blur();event.preventDefault();}
    else if(event.key==="Escape")jump.blur();
    return;
  }
  if(event.target===slider&&event.key!==" ")return;
  if(/^[0-9]$/.test(event.key)){jump.value=event.key;jump.focus();event.preventDefault();return;}
  var action=keys[event.key];
  if(action){actions[action]();event.preventDefault();}
});
window.addEventListener("hashchange",fromAddress);
window.addEventListener("resize",function(){if(current>=0)fit(frames[current].querySelector(".picture"));});
frames.forEach(function(frame){frame.hidden=true;});
document.getElementById("total").textContent=document.body.getAttribute("data-pictures");
document.getElementById("errors").textContent=window.pageErrors.join("\n");
fromAddress();
})();
)page";

const char* const pageControls = R"page(<nav>
<button id="first" title="First picture (Home)">First</button>
<button id="back" title="Back (Left, Page Up)">Back</button>
<button id="play" title="Play or pause (Space)">Play</button>
<button id="next" title="Next (Right, Page Down)">Next</button>
<button id="last" title="Last picture (End)">Last</button>
<input id="slider" type="range" min="0" max="0" value="0" aria-label="Picture">
<label>Picture <input id="jump" type="number" min="1" value="1"></label>
<span class="keys">keys: &larr; &rarr; Home End, Space plays, a number and Enter jumps</span>
</nav>
)page";

// A place in the dialogue moved back to the start of the character it fell inside.
std::size_t characterStart(std::string_view text, std::size_t at)
{
    at = std::min(at, text.size());
    for (int back = 0; back < 3 && at > 0 && at < text.size() && (text[at] & 0xC0) == 0x80; ++back)
        --at;
    return at;
}

// Where the dialogue is cut into the parts that the frames show, one part more at each frame's
// moment: the start, each frame's end and the end.
std::vector<std::size_t> dialogueParts(const HtmlPage& page)
{
    std::vector<std::size_t> cuts{0, page.dialogue.size()};
    for (const HtmlFrame& frame : page.frames)
        cuts.push_back(characterStart(page.dialogue, frame.dialogueEnd));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The dialogue, each part a span; within them the answers typed in bold and the notes in italics.
void appendDialogue(std::string& out, const HtmlPage& page, const std::vector<std::size_t>& parts)
{
    std::vector<std::size_t> cuts = parts;
    for (const HtmlRange& range : page.ranges) {
        cuts.push_back(characterStart(page.dialogue, range.begin));
        cuts.push_back(characterStart(page.dialogue, range.end));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    out += "<pre id=\"dialogue\" aria-label=\"Dialogue\"><span>";
    std::size_t range = 0;
    for (std::size_t piece = 0; piece + 1 < cuts.size(); ++piece) {
        std::size_t begin = cuts[piece];
        if (begin > 0 && std::binary_search(parts.begin(), parts.end(), begin))
            out += "</span><span>";
        while (range < page.ranges.size() && characterStart(page.dialogue, page.ranges[range].end) <= begin)
            ++range;
        const char* mark = nullptr;
        if (range < page.ranges.size() && characterStart(page.dialogue, page.ranges[range].begin) <= begin)
            mark = page.ranges[range].kind == HtmlRange::Kind::typed ? "b" : "i";
        if (mark != nullptr)
            out += std::string("<") + mark + ">";
        appendEscapedHtml(out, std::string_view(page.dialogue).substr(begin, cuts[piece + 1] - begin));
        if (mark != nullptr)
            out += std::string("</") + mark + ">";
    }
    out += "</span></pre>\n";
}

void appendFrame(std::string& out, const HtmlFrame& frame, unsigned long long previous, std::size_t parts)
{
    out += "<section class=\"frame\" data-number=\"" + std::to_string(frame.number) + "\" data-parts=\""
        + std::to_string(parts) + "\">\n<h2>";
    appendEscapedHtml(out, frame.caption);
    out += "</h2>\n";
    if (frame.number > previous + 1)
        out += "<p class=\"left-out\">(pictures " + std::to_string(previous + 1) + " to "
            + std::to_string(frame.number - 1) + " are left out of this page)</p>\n";
    out += "<pre class=\"picture\">";
    appendPictureHtml(out, frame.picture);
    out += "</pre>\n</section>\n";
}

}  // namespace

std::string htmlPageText(const HtmlPage& page)
{
    std::vector<std::size_t> parts = dialogueParts(page);
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    appendEscapedHtml(out, page.title);
    out += "</title>\n<style>";
    out += pageStyle;
    out += "</style>\n<script>";
    out += errorScript;
    out += "</script>\n</head>\n<body data-pictures=\"" + std::to_string(page.pictures) + "\">\n<header><h1>";
    appendEscapedHtml(out, page.title);
    out += "</h1><p id=\"status\">picture <span id=\"at\">-</span> of <span id=\"total\"></span></p></header>\n"
           "<p id=\"caption\" aria-live=\"polite\"></p>\n<main>\n<div id=\"frames\">\n";
    if (page.frames.empty())
        out += "<p>No pictures were drawn.</p>\n";
    unsigned long long previous = 0;
    for (const HtmlFrame& frame : page.frames) {
        std::size_t end = characterStart(page.dialogue, frame.dialogueEnd);
        auto shown = static_cast<std::size_t>(std::lower_bound(parts.begin(), parts.end(), end) - parts.begin());
        appendFrame(out, frame, previous, shown);
        previous = frame.number;
    }
    out += "</div>\n";
    appendDialogue(out, page, parts);
    out += "</main>\n";
    out += pageControls;
    out += "<pre id=\"errors\" role=\"alert\"></pre>\n<script>";
    out += playerScript;
    out += "</script>\n</body>\n</html>\n";
    return out;
}

bool writeHtmlPage(const char* path, const HtmlPage& page)
{
    std::string text = htmlPageText(page);
    // A name of its own beside path, so that the rename stays within one file system and never
    // replaces a file that was there before.
    auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string temporary;
    for (unsigned attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
        std::string name = std::string(path) + ".part" + std::to_string((stamp + attempt) % 1000000);
        if (!pathExists(name.c_str()))
            temporary = name;
    }
    std::FILE* file = temporary.empty() ? nullptr : std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        if (temporary.empty())
            errno = EEXIST;
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    int error = errno;
    bool closed = std::fclose(file) == 0;
    if (written && closed) {
        if (replaceFile(temporary.c_str(), path))
            return true;
        error = errno;
    } else if (written) {
        error = errno;
    }
    std::remove(temporary.c_str());
    errno = error;
    return false;
}
