import type { BriefingArtifact } from '../../services/readers';

/** Shown until the service supplies a briefing, and whenever it cannot; marked as sample data. */
export const SampleBriefing: BriefingArtifact = {
  title: 'Morning Briefing',
  confidence: 0.91,
  freshness_score: 0.97,
  source_count: 247,
  sections: {
    what_happened: [
      'ABC Construction proposal submitted — $142k scope, awaiting sign-off.',
      'Q2 financial review completed. Revenue up 18% vs Q1.',
      'Three new team members onboarded to the installation crew.',
      'Vendor contract for slab supply signed after two weeks of negotiation.',
    ],
    needs_attention: [
      { text: 'Project Phoenix is 11 days behind schedule.', urgency: 'high', source: 'Project Plan.xlsx' },
      { text: 'Four invoices overdue — total exposure $38k.', urgency: 'high', source: 'Accounts Receivable' },
      { text: 'Marketing retainer renewal due Friday.', urgency: 'medium', source: 'Gmail · Velna' },
      { text: 'Staff survey closes tomorrow — 40% response.', urgency: 'medium', source: 'HR Portal' },
    ],
    risks: [
      'Key installer on the Phoenix project signalled possible departure.',
      'Supplier lead times extended — may affect July delivery commitments.',
    ],
    decisions_pending: [
      'Approve Q3 hiring plan (3 roles, $180k budget).',
      'Select new accountancy firm — shortlist of two.',
      'Confirm workshop expansion timeline.',
    ],
  },
};
