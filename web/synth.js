// The synthesizer's parts the page uses, bundled and minified into vendor/synth.js by
// scripts/web.sh.
export { WorkletSynthesizer, Sequencer, audioBufferToWav } from 'spessasynth_lib';
export { BasicMIDI } from 'spessasynth_core';
