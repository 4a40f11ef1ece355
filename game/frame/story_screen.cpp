/*
 * Draws the story layers over the game picture, each from its own state and end time. The methods
 * that show subtitles and placed texts go through setText, and drawTexts then fades or types the
 * result; fade, setTimer and showTitle likewise arm what drawFade, drawTimerText and draw later
 * play and switch off. startNarration ties several of them together: it starts a black fade, the
 * voice and a video, and update ends it when its time is up or the video stops. Several clocks are
 * in use, so an end must be compared with the clock that set it.
 */
#include "frame/story_screen.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/app.h"
#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "frame/device_data.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "graphics/screen_effects.h"
#include "math/random.h"
#include "physics/physics_world.h"
#include "ui/game_menu.h"

using namespace MV;

namespace {
constexpr Int CATEGORY_MENU = 42, CATEGORY_STORY = 46;
constexpr Int TIMER_TEXT = 47;
constexpr Flt TITLE_SECONDS = 12;

Flt NowMs() { return Flt(Time.curTimeMs()); }

Rect Screen() { return Rect(-D.w(), -D.h(), D.w(), D.h()); }

void Black(Int alpha) { DisplayDraw::rect(Color(0, 0, 0, Byte(Mid(alpha, 0, 255))), Screen()); }

// The subtitle's rectangle around its centre, as the game has always laid it out.
Rect SubtitleRect(Flt x, Flt y) {
  // The half sizes grow with the centre: (0, 0.2), the typewriter's place, gives x from -0.9 to
  // 0.9 and y from 0.05 to 0.35.
  return Rect(x - (x + 1.8f) / 2, y - (y + 0.1f) / 2, x + (x + 1.8f) / 2, y + (y + 0.1f) / 2);
}
} // namespace

StoryScreen& GetStoryScreen() {
  static StoryScreen s;
  static const bool kept = (KeepsDeviceData([] {
                              s.video.del();
                              s.noise.del();
                            }),
                            true);
  (void)kept;
  return s;
}

// --- texts ----------------------------------------------------------------

void StoryScreen::setText(Str&& text, Int style, Flt x, Flt y, Int pres, Bool back, Bool band_off, Flt end_ms,
                          Bool repeat_shows_whole) {
  // Showing the same text again only moves its end and completes the typing; style, place and
  // alpha stay, so nothing restarts on screen.
  if (repeat_shows_whole && Equal(text(), lastSubtitle())) {
    subtitleEnd = end_ms;
    typeCount = subtitle.length();
    return;
  }
  if (!Equal(text(), lastSubtitle())) typeCount = 0;
  textStyle = style;
  subtitleX = x;
  subtitleY = y;
  presentation = pres;
  backdrop = back;
  noBand = band_off;
  alpha = 0;
  subtitle = text;
  lastSubtitle = text;
  subtitleEnd = end_ms;
}

void StoryScreen::showSubtitle(Str text) {
  // Reading time is 75 ms a character, at least 4950: 40 characters get 4950 ms, 100 get 7500. It
  // is taken before the move, which may empty text.
  Int ms = text.length() * 75;
  Flt end = NowMs() + (ms < 5000 ? 4950 : ms);
  setText(std::move(text), 4, 0, -0.9f, FADING, true, false, end, false);
}

void StoryScreen::showSubtitleFor(Str text, Flt seconds) {
  setText(std::move(text), 4, 0, -0.9f, FADING, true, false, NowMs() + Max(seconds, 5.f) * 1000, false);
}

void StoryScreen::showSubtitleSeconds(Str text, Int seconds) {
  setText(std::move(text), 4, 0, -0.9f, FADING, true, false, NowMs() + Flt(Max(seconds, 5)) * 1000, false);
}

void StoryScreen::showTypewriter(Str text) {
  Flt end = NowMs() + Flt(text.length()) * 65;
  setText(std::move(text), 4, 0, 0.2f, TYPEWRITER, true, false, end, true);
}

void StoryScreen::showTextAt(Str text, Flt x, Flt y, Flt seconds) {
  Flt end = (Time.curTime() + Max(seconds, 5.f)) * 1000;
  setText(std::move(text), 2, x, y, FADING, false, false, end, true);
}

void StoryScreen::showText(Str text, Flt seconds, Flt x, Flt y, Int pres, Bool band_off) {
  Flt end = (Time.curTime() + Max(seconds, 5.f)) * 1000;
  setText(std::move(text), 2, x, y, pres, true, band_off, end, true);
}

void StoryScreen::showNotice(Str text) {
  notice = std::move(text);
  noticeEnd = NowMs() + 3000;
}

void StoryScreen::showShortNotice(Str text) {
  notice = std::move(text);
  noticeEnd = NowMs() + 500;
}

void StoryScreen::drawTexts() {
  Rect rect = SubtitleRect(subtitleX, subtitleY);
  if (presentation == TYPEWRITER) {
    typeTimer += Time.d();
    // At most one letter a frame, and the remainder is dropped: with frames of 1/60 s a letter
    // takes two, so 100 letters need about 3.3 s of the 6.5 s showTypewriter gives.
    if (typeTimer > 0.025f) {
      typeCount++;
      typeTimer = 0;
    }
    Str shown = subtitle;
    shown.clip(Min(typeCount, shown.length()));
    DisplayDraw::text(GetTextStyle(2), rect, shown(), AUTO_LINE_WORDS);
    return;
  }
  // In by the frame time, out again during the last second before the end.
  if (NowMs() > subtitleEnd - 1000) alpha = Max(0.f, alpha - Time.d());
  else alpha = Min(1.f, alpha + Time.d());
  const TextDS& ds = GetTextStyle(textStyle);
  DisplayDraw::fxBegin(true);
  if (!backdrop) DisplayDraw::text(ds, rect, subtitle(), AUTO_LINE_OFF);
  else if (!noBand) DisplayDraw::rect(Color(0, 0, 0, 60), Rect(-D.w(), -D.h(), 2 * D.w(), -0.8f * D.h()));
  DisplayDraw::text(ds, rect, subtitle(), AUTO_LINE_WORDS);
  FadeFx(DisplayDraw::fxEnd(), alpha, &noise);
}

// --- fade and timer -------------------------------------------------------

void StoryScreen::fade(Flt in, Flt hold, Flt out) {
  fadeIn = in;
  fadeHold = hold;
  fadeOut = out;
  fadeActive = true;
  fadeTime = 0;
  // A fade-in under 0.1 s is skipped: the screen is black from the first frame, as with fade(0, 1,
  // 1).
  fadePhase = in < 0.1f ? 1 : 0;
}

void StoryScreen::resetFade() {
  fadeActive = false;
  fadeTime = 0;
  fadePhase = 0;
  timerArmed = false;
}

void StoryScreen::drawFade() {
  if (!fadeActive) return;
  fadeTime += Time.d();
  // Stays at 255 through the hold; the other phases replace it. With fadeOut 1 and fadeTime 0.25
  // it is 191.25, drawn as 191.
  Flt a = 255;
  switch (fadePhase) {
    case 0:
      a = fadeIn > 0 ? fadeTime / fadeIn * 255 : 255;
      if (fadeTime > fadeIn) fadePhase = 1, fadeTime = 0;
      break;
    case 1:
      if (fadeTime > fadeHold) fadePhase = 2, fadeTime = 0;
      break;
    default:
      a = fadeOut > 0 ? 255 - fadeTime / fadeOut * 255 : 0;
      if (fadeTime > fadeOut) fadeActive = false, fadeTime = 0;
      break;
  }
  Black(Round(Mid(a, 0.f, 255.f)));
}

void StoryScreen::setTimer(Flt seconds) {
  timerArmed = true;
  timerEnd = Time.appTime() + seconds;
}

void StoryScreen::drawTimerText() {
  if (!timerArmed) return;
  if (Time.appTime() > timerEnd) {
    timerArmed = false;
    return;
  }
  Str text;
  GetLocalization().find(text, CATEGORY_MENU, TIMER_TEXT, false);
  DisplayDraw::text(GetTextStyle(6), Rect(-0.5f, -0.7f, 0.5f, 0.3f), text(), AUTO_LINE_WORDS);
}

// --- slow motion ----------------------------------------------------------

void StoryScreen::slowMotion(Flt milliseconds, Flt speed) {
  // With 4000 ms the slowRate below is 0.5, so at that rate a speed of 0.5 needs a second to
  // return to 1.
  slowEnd = NowMs() + milliseconds;
  // Over no time at all the recovery is immediate rather than a division by zero.
  slowRate = 2000 / Max(milliseconds, 0.001f);
  Time.speed(speed);
  slowSpeed = speed;
  slowActive = true;
  Physics.timestep(PHYS_TIMESTEP_VARIABLE);
}

// --- title ----------------------------------------------------------------

void StoryScreen::showTitle(Str text) {
  titleText = std::move(text);
  titleShown = true;
  titleTime = 0;
  Time.speed(0);
  CutsceneDirector& cd = GetCutsceneDirector();
  // Only what is playing is paused; at the title's end draw resumes whichever has a play position
  // above 0.
  if (cd.music.playing()) cd.music.pause();
  if (cd.sfx.playing()) cd.sfx.pause();
  SoundPlay(u"Music/music_morvane_title.ogg", 1.0f, VOLUME_MUSIC);
}

// Runs the title on a 12-second clock: the text's strength reaches 1 at 6 s and falls from 1 at 10
// s to 0 at 12 s, while the black behind it clears between 11 and 12.
void StoryScreen::draw() {
  if (!titleShown) return;
  if (!GetGameMenu().open) titleTime += Time.rd(); // real time: the game time stands still
  Flt t = titleTime;
  if (t < 11) Black(255);
  else if (t > 11) Black(Round(255 - (t - 11) * 255));
  // Set each frame so that a speed set elsewhere cannot start the game under the title; the end
  // below puts it back to 1.
  Time.speed(0);

  DisplayDraw::fxBegin(true);
  DisplayDraw::text(GetTextStyle(2), Rect(-0.125f, -0.25f, 0.125f, 0.25f), titleText(), AUTO_LINE_OFF);
  DisplayDraw::line(Color(100, 100, 0, 150), Vec2(-0.02f * t, -0.05f), Vec2(0.02f * t, -0.05f), 0.0018f);
  DisplayDraw::line(Color(100, 100, 0, 100), Vec2(-0.01f * t, -0.06f), Vec2(0.01f * t, -0.06f), 0.0018f);
  const Image& layer = DisplayDraw::fxEnd();
  if (t < 8) FadeFx(layer, (t - 4) * 0.5f, &noise);
  else if (t > 8) FadeFx(layer, (12 - t) * 0.5f, &noise);
  if (t > 7) RadialBlurFx((t - 7) * 0.1f, 1, Vec2(0, 0));
  if (t > TITLE_SECONDS) {
    titleShown = false;
    // t is cleared as well because WaveFx below still runs in this frame.
    titleTime = t = 0;
    Time.speed(1);
    CutsceneDirector& cd = GetCutsceneDirector();
    if (cd.music.time() > 0) cd.music.play();
    if (cd.sfx.time() > 0) cd.sfx.play();
  }
  WaveFx(t * 0.5f, 0.95f);
}

// --- narration and video --------------------------------------------------

void StoryScreen::startNarration(Int number, Bool show_text) {
  // Overwrites any slow motion under way with one that ends now at full speed.
  slowMotion(0, 1);
  narrationShowsText = show_text;
  GetGameMusic().play(8);
  narrationRunning = true;
  GetLocalization().find(narrationText, CATEGORY_STORY, number, false);
  fade(0, 1, 1);
  typeTimer = 0;
  typeCount = 0;
  Time.speed(1);
  if (number >= 0 && number <= 9) {
    narration.create(S + u"Sound/VoiceOvers_" + GetLocalization().voiceLanguage + u"/vo_narration_" + number + u".wav",
                     false, 1.0f, VOLUME_FX);
    narration.play();
  }
  // Number 0's cutscene opens its own video just before.
  if (number >= 1) createVideo(u"video/narration_video.ogv");
  // Four seconds after the voice: a 20 s recording ends the narration 24 s from now.
  narrationEnd = Time.appTime() + narration.length() + 4;
}

void StoryScreen::update() {
  if (!narrationRunning) return;
  if (!App.active() && narration.playing()) narration.pause();
  typeTimer += Time.d() * 0.025f;
  if (narrationShowsText) {
    Black(210);
    DisplayDraw::text(GetTextStyle(5), Rect(-0.5f * D.w(), -0.25f, 0.5f * D.w(), 0.25f),
                      (narrationText + u"\n McGuffin")(), AUTO_LINE_WORDS);
    // Starts a second before the end, so the held black leads into the narration's end; the
    // fadeActive test keeps it from restarting every frame.
    if (Time.appTime() > narrationEnd - 1 && !fadeActive) fade(0, 1, 1);
  }
  // A video ended or skipped with Escape ends the narration too, so one must already be playing
  // when this first runs.
  if (Time.appTime() > narrationEnd || !videoPlaying) {
    narration.stop();
    if (narrationShowsText) stopVideo();
    narrationRunning = false;
  }
}

void StoryScreen::createVideo(Str file) {
  if (!video.create(file)) Exit(u"Can't create video");
  videoPlaying = true;
  videoTime = 0;
}

void StoryScreen::updateVideo() {
  if (!videoPlaying) return;
  videoTime += Time.d();
  // Letting go of Escape clears the count; only more than 2 s in one hold skips the video.
  if (Kb.b(KB_ESC)) skipHold += Time.d();
  else skipHold = 0;
  if (!video.update(videoTime) || skipHold > 2) {
    videoPlaying = false;
    videoTime = 0;
    video.del();
  }
  D.clearCol(Color(0, 0, 0, 255));
  video.draw();
}

void StoryScreen::stopVideo() {
  video.del();
  videoPlaying = false;
  videoTime = 0;
}

void StoryScreen::narrationSound(Bool on) {
  if (on) {
    if (!narration.playing()) narration.play();
  } else if (narration.playing()) narration.pause();
}

void StoryScreen::load() {
  backdrop = true;
  if (!noise.createTry(128, 128, 1, IMAGE_L8, IMAGE_TEXTURE, 1)) return;
  if (noise.lock()) {
    for (Int y = 0; y < 128; y++)
      for (Int x = 0; x < 128; x++) noise.pixel(x, y, Random(256u));
    noise.unlock();
  }
  // Turns the separate random pixels into soft patches, once the unlock has handed them back.
  noise.blur(5);
}
