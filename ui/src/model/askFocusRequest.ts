/**
 * The shell's word to the Ask view: put the focus in the input and, with a
 * question, ask it. `seq` tells one request from the next.
 */
export interface AskFocusRequest {
  seq: number;
  question: string | null;
}
