CREATE TABLE IF NOT EXISTS `cash_register_invoices` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`account_element_id` text NOT NULL,
	`provider` text DEFAULT 'hellocash' NOT NULL,
	`invoice_id` text,
	`receipt_number` text,
	`signature` text,
	`status` text NOT NULL,
	`cancellation_invoice_id` text,
	`test_mode` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`account_element_id`) REFERENCES `account_elements`(`id`) ON UPDATE no action ON DELETE restrict
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `cash_register_invoices_account_element_unique_idx` ON `cash_register_invoices` (`account_element_id`);
