// A WAV file of the piece rendered in the page: the same synthesizer and SoundFont as
// playback, in an offline audio context, faster than real time.
import { BasicMIDI, WorkletSynthesizer, audioBufferToWav } from './vendor/synth.js';

let font = null;

// The SoundFont, fetched once for playback and WAV files alike. Callers hand the
// synthesizer a copy: it takes the buffer it is given over to its audio thread.
export function soundFont() {
  font ??= fetch('vendor/TimGM6mb.sf2').then((r) => r.arrayBuffer());
  return font;
}

// The samples of the piece (stereo at 44100 Hz, two seconds of tail) as an AudioBuffer.
export async function renderAudio(midi, seconds) {
  const bank = await soundFont();
  const rate = 44100;
  const context = new OfflineAudioContext({ numberOfChannels: 2, sampleRate: rate,
    length: Math.ceil((seconds + 2) * rate) });
  await context.audioWorklet.addModule('vendor/spessasynth_processor.min.js');
  const synth = new WorkletSynthesizer(context);
  synth.connect(context.destination);
  await synth.startOfflineRender({
    midiSequence: BasicMIDI.fromArrayBuffer(midi.slice().buffer, 'piece.mid'),
    loopCount: 0,
    soundBankList: [{ bankOffset: 0, soundBankBuffer: bank.slice(0) }],
  });
  return context.startRendering();
}

export async function renderWav(midi, seconds) {
  return audioBufferToWav(await renderAudio(midi, seconds));
}

// The loudest sample of an AudioBuffer, 0..1.
export function peak(buffer) {
  let most = 0;
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    for (const x of buffer.getChannelData(c)) most = Math.max(most, Math.abs(x));
  }
  return most;
}
